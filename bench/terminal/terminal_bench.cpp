// Bytes sent and time taken by one flush of the terminal renderer for the
// kinds of update the program makes most: a full repaint, one changed cell,
// and a menu highlight moving (two bars change colour, a new help line), the
// last also as the main menu draws it. Each runs on a terminal of unknown
// size (argument 0), of 80 x 25 (80) and of 120 x 40 (120).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/renderer.h"

namespace {

using platform::Display;
using platform::TerminalRenderer;

void put(Display& d, int row, int col, uint8_t attr, const char* text) {
  for (std::size_t i = 0; text[i] && col + static_cast<int>(i) < Display::kCols; ++i) {
    d.ch(row, col + static_cast<int>(i)) = static_cast<uint8_t>(text[i]);
    d.attr(row, col + static_cast<int>(i)) = attr;
  }
}

void fill(Display& d, int row, int col, int count, uint8_t ch, uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    d.ch(row, col + i) = ch;
    d.attr(row, col + i) = attr;
  }
}

// A form list screen: a framed list of forms, the menu rows and the help line.
Display typical_screen() {
  Display d;
  for (int r = 0; r < Display::kRows; ++r) fill(d, r, 0, Display::kCols, ' ', 0x17);
  fill(d, 0, 0, 80, 0xCD, 0x1B);
  d.ch(0, 0) = 0xC9;
  d.ch(0, 79) = 0xBB;
  for (int r = 1; r < 21; ++r) {
    d.ch(r, 0) = 0xBA;
    d.attr(r, 0) = 0x1B;
    d.ch(r, 79) = 0xBA;
    d.attr(r, 79) = 0x1B;
  }
  fill(d, 21, 0, 80, 0xCD, 0x1B);
  d.ch(21, 0) = 0xC8;
  d.ch(21, 79) = 0xBC;
  put(d, 0, 30, 0x1A, " Forms on file ");
  for (int r = 2; r < 20; ++r) {
    char line[64];
    std::snprintf(line, sizeof line, "FORM%02d    Purchase order, page %d of the ledger", r, r % 3 + 1);
    put(d, r, 3, r == 2 ? 0x71 : 0x17, line);
  }
  fill(d, 22, 0, 80, ' ', 0x1F);
  fill(d, 23, 0, 80, ' ', 0x1F);
  put(d, 22, 1, 0x71, " Use ");
  put(d, 22, 7, 0x1F, " Printer ");
  put(d, 22, 17, 0x1F, " Copy ");
  put(d, 22, 24, 0x1F, " Delete ");
  put(d, 22, 33, 0x1F, " Resident ");
  put(d, 22, 44, 0x1F, " Quit ");
  fill(d, 24, 0, 80, ' ', 0x71);
  put(d, 24, 0, 0x71, "Select one of the displayed forms to process");
  d.cursor_shape = platform::CursorShape{0x20, 0};
  return d;
}

TerminalRenderer renderer_for(const benchmark::State& state) {
  TerminalRenderer renderer({true, platform::GlyphMode::kUtf8});
  const auto cols = static_cast<int>(state.range(0));
  if (cols == Display::kCols) renderer.set_terminal_size(Display::kRows, Display::kCols);
  if (cols > Display::kCols) renderer.set_terminal_size(40, cols);
  return renderer;
}

void report(benchmark::State& state, std::size_t bytes, std::size_t flushes) {
  state.counters["bytes_per_flush"] = static_cast<double>(bytes) / static_cast<double>(flushes ? flushes : 1);
}

void BM_FullRepaint(benchmark::State& state) {
  const Display d = typical_screen();
  TerminalRenderer renderer = renderer_for(state);
  std::string out;
  std::size_t bytes = 0, flushes = 0;
  for (auto _ : state) {
    out.clear();
    renderer.invalidate();
    renderer.render(d, out);
    bytes += out.size();
    ++flushes;
    benchmark::DoNotOptimize(out.data());
  }
  report(state, bytes, flushes);
}

void BM_OneCellChange(benchmark::State& state) {
  Display d = typical_screen();
  TerminalRenderer renderer = renderer_for(state);
  std::string out;
  renderer.render(d, out);
  std::size_t bytes = 0, flushes = 0;
  bool upper = false;
  for (auto _ : state) {
    // Alternate between two far-apart cells, so every flush has to move there.
    upper = !upper;
    uint8_t& cell = upper ? d.ch(3, 70) : d.ch(15, 12);
    cell = cell == 'x' ? 'y' : 'x';
    out.clear();
    renderer.render(d, out);
    bytes += out.size();
    ++flushes;
    benchmark::DoNotOptimize(out.data());
  }
  report(state, bytes, flushes);
}

void BM_MenuHighlightMove(benchmark::State& state) {
  Display a = typical_screen();
  Display b = a;
  // From "Use" to "Printer": two bars of about ten cells swap attributes and
  // the help line below is rewritten.
  put(b, 22, 1, 0x1F, " Use     ");
  put(b, 22, 7, 0x71, " Printer ");
  fill(b, 24, 0, 80, ' ', 0x71);
  put(b, 24, 0, 0x71, "Set printer configuration, drivers, margins and the test page");
  put(a, 22, 1, 0x71, " Use     ");
  put(a, 22, 7, 0x1F, " Printer ");
  TerminalRenderer renderer = renderer_for(state);
  std::string out;
  renderer.render(a, out);
  bool to_b = true;
  std::size_t bytes = 0, flushes = 0;
  for (auto _ : state) {
    out.clear();
    renderer.render(to_b ? b : a, out);
    to_b = !to_b;
    bytes += out.size();
    ++flushes;
    benchmark::DoNotOptimize(out.data());
  }
  report(state, bytes, flushes);
}

// The main menu as the menu bar draws it: words from column 1, two blanks
// apart, the bar one blank wider on each side, the help line of the word in
// the highlight colour on row 24; the highlight walks right through the six
// words and wraps to the first.
struct MenuWord {
  const char* word;
  const char* help;
};
constexpr std::array<MenuWord, 6> kMainMenu = {{
    {"Use", "Select one of the displayed forms to process"},
    {"Printer", "Set printer configuration"},
    {"Copy", "Copy existing form layout"},
    {"Delete", "Delete the currently selected form"},
    {"Resident", "Load Form or change Hot Key for KELIX program"},
    {"Quit", "Exit and return to the Disk Operating System"},
}};

Display main_menu_with(std::size_t highlighted) {
  Display d = typical_screen();
  fill(d, 22, 0, 80, ' ', 0x1F);
  int col = 1;
  for (std::size_t i = 0; i < kMainMenu.size(); ++i) {
    const int length = static_cast<int>(std::strlen(kMainMenu[i].word));
    put(d, 22, col, 0x1F, kMainMenu[i].word);
    if (i == highlighted) {
      for (int c = col - 1; c < col + length + 1; ++c) d.attr(22, c) = 0x71;
      fill(d, 24, 0, 80, ' ', 0x71);
      put(d, 24, 1, 0x71, kMainMenu[i].help);
    }
    col += length + 2;
  }
  return d;
}

void BM_MainMenuWalk(benchmark::State& state) {
  std::vector<Display> frames;
  for (std::size_t i = 0; i < kMainMenu.size(); ++i) frames.push_back(main_menu_with(i));
  TerminalRenderer renderer = renderer_for(state);
  std::string out;
  renderer.render(frames[0], out);
  std::size_t next = 1;
  std::size_t bytes = 0, flushes = 0;
  for (auto _ : state) {
    out.clear();
    renderer.render(frames[next], out);
    next = (next + 1) % frames.size();
    bytes += out.size();
    ++flushes;
    benchmark::DoNotOptimize(out.data());
  }
  report(state, bytes, flushes);
}

BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(80)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCellChange)->Arg(0)->Arg(80)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuHighlightMove)->Arg(0)->Arg(80)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuWalk)->Arg(0)->Arg(80)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
