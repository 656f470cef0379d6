/*
 * Runs text through one terminal model to get a grid, lets the renderer draw that grid, and feeds
 * its output to a second model, which must then show the same cells and cursor. Renderer and
 * second model live through all the steps, so after the first only differences are sent.
 */
#include "kelix/host/grid_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "kelix/host/screen_model.h"

namespace kelix::host {
namespace {

// What the renderer sends, fed to a terminal model, shows the grid it drew.
void expect_shows(const ScreenModel& terminal, const Grid& want) {
  Grid seen;
  terminal.copy_to(seen);
  for (int r = 0; r < want.rows; ++r) {
    for (int c = 0; c < want.cols; ++c) {
      ASSERT_EQ(seen.at(r, c), want.at(r, c)) << "row " << r << " col " << c;
    }
  }
  EXPECT_EQ(seen.cursor_row, want.cursor_row);
  EXPECT_EQ(seen.cursor_col, want.cursor_col);
}

TEST(GridRenderer, DrawsOnlyWhatChangedAndTheTerminalShowsIt) {
  ScreenModel source(10, 30);
  ScreenModel terminal(10, 30);
  // Switches off auto-wrap, as the renderer's output assumes.
  terminal.feed("\x1b[?7l", 5);
  GridRenderer renderer;
  Grid grid;
  std::string out;
  // The steps cover colours and renditions, wide and combining characters, text that runs past the
  // right edge, and a wide character over older text.
  const std::string steps[] = {
      "hello \x1b[1;31mred\x1b[0m \x1b[38;5;200;48;5;17mpalette\x1b[0m \x1b[38;2;10;200;30mrgb\x1b[m",
      "\r\n\xe4\xb8\xad\xe6\x96\x87 wide, e\xcc\x81 combined \x1b[4;7mrev\x1b[m",
      "\x1b[1;3Hxy\x1b[5;28Hedge!",
      "\x1b[1;1H\xe4\xb8\xad",
  };
  for (const std::string& s : steps) {
    source.feed(s.data(), s.size());
    source.copy_to(grid);
    out.clear();
    renderer.render(grid, out);
    terminal.feed(out.data(), out.size());
    expect_shows(terminal, grid);
  }
  out.clear();
  renderer.render(grid, out);
  EXPECT_EQ(out, "");  // nothing changed, nothing sent
}

}  // namespace
}  // namespace kelix::host
