/*
 * Checks the renderer in two ways: small cases compare the exact bytes it appends, and larger ones
 * feed those bytes to a terminal model and compare its cells with display memory. The renderer
 * remembers what it last sent, so order counts: a first render clears and paints, and later ones
 * give differences. The model keeps its state too, so bytes must reach it in the order they were
 * made. Drawn does the first render for tests that look at a difference. The last test compares
 * the strings of the size notice.
 */
#include "platform/video/renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/video/size_notice.h"
#include "platform/video/terminal_model_for_tests.h"

namespace platform {
namespace {

// The third field keeps its default, true, so the tests can expect clears and erases in colour.
constexpr TerminalCaps kColourUtf8{true, GlyphMode::kUtf8};

// Attribute 0x17 is grey (7) on blue (1), hence 37;44 in the expected strings. The cursor is
// hidden, so a difference holds no cursor bytes until a test sets another shape.
Display blank_display(uint8_t attr = 0x17) {
  Display d;
  for (int r = 0; r < Display::kRows; ++r)
    for (int c = 0; c < Display::kCols; ++c) {
      d.ch(r, c) = ' ';
      d.attr(r, c) = attr;
    }
  d.cursor_shape = CursorShape{0x20, 0};
  return d;
}

// A renderer that has already drawn `d` once, so the next render is a difference.
struct Drawn {
  // The bytes of this first render are dropped. No terminal size is set, so the renderer works as
  // for one of unknown size.
  explicit Drawn(const Display& d, TerminalCaps caps = kColourUtf8) : renderer(caps) { next(d); }
  std::string next(const Display& d) {
    std::string out;
    renderer.render(d, out);
    return out;
  }
  TerminalRenderer renderer;
};

// The model's error is checked before the cells, so a rejected sequence is reported as such and
// not as a wrong cell. A failed ASSERT returns only from this helper; a caller that must stop has
// to ask HasFatalFailure() itself.
void expect_model_shows(const testing::TerminalModel& model, const Display& d, TerminalCaps caps, const char* name) {
  GlyphTable glyphs(caps.glyphs);
  ASSERT_EQ(model.error(), "") << name;
  for (int r = 0; r < model.rows(); ++r)
    for (int c = 0; c < model.cols(); ++c) {
      const testing::ModelCell& shown = model.cell(r, c);
      // `d` has no cells out here, so the loop must go on before anything below indexes it.
      if (r >= Display::kRows || c >= Display::kCols) {
        ASSERT_TRUE(testing::looks_like(shown, " ", false, CellStyle{}))
            << name << ": the terminal's own colours outside, at " << r << "," << c;
        continue;
      }
      const Glyph& g = glyphs[d.ch(r, c)];
      ASSERT_TRUE(testing::looks_like(shown, g.text(), g.dec_graphics,
                                      style_for_attribute(d.attr(r, c), caps.colour, d.blink_enabled)))
          << name << " at " << r << "," << c << ": shows \"" << shown.glyph << "\"";
    }
}

// Every cell of the first frame is shown right, whatever the terminal's
// size: a terminal of unknown size is cleared in its own colours, since its
// colours are kept outside the 80 x 25 screen.
TEST(Renderer, FirstFrameClearsAndPaintsEveryCell) {
  Display d = blank_display();
  d.ch(0, 0) = 'A';
  d.ch(24, 79) = 'Z';
  TerminalRenderer renderer(kColourUtf8);
  std::string out;
  renderer.render(d, out);
  // The clear leaves the cursor at the top left, so the first cell needs no move.
  EXPECT_EQ(out.rfind("\x1b[m\x1b(B\x1b[H\x1b[2J\x1b[0;37;44mA", 0), 0u) << out.substr(0, 40);
  EXPECT_EQ(out.substr(out.size() - 7), "Z\x1b[?25l");
  testing::TerminalModel model;
  model.feed(out);
  expect_model_shows(model, d, kColourUtf8, "first frame");
  std::string again;
  renderer.render(d, again);
  EXPECT_EQ(again, "") << "nothing changed, nothing sent";
}

TEST(Renderer, DifferencesAreSmall) {
  struct Case {
    const char* name;
    void (*change)(Display&);
    std::string expected;
  };
  // The colours 37;44 are already set when each change is drawn, so most strings hold just a move
  // and the new cells. Sequences count from 1: cell (5, 10) is 6;11.
  const Case cases[] = {
      {"one character", [](Display& d) { d.ch(5, 10) = 'X'; }, "\x1b[6;11HX"},
      {"attribute only", [](Display& d) { d.attr(5, 10) = 0x71; }, "\x1b[6;11H\x1b[34;47m "},
      {"adjacent cells in one run",
       [](Display& d) {
         d.ch(5, 10) = 'a';
         d.ch(5, 11) = 'b';
       },
       "\x1b[6;11Hab"},
      {"a short unchanged gap is rewritten instead of skipped",
       [](Display& d) {
         // Rewriting the blank at column 11 costs one byte; even the shortest move sequence to the
         // right takes three.
         d.ch(5, 10) = 'a';
         d.ch(5, 12) = 'c';
       },
       "\x1b[6;11Ha c"},
      {"a long gap is skipped",
       [](Display& d) {
         // Writing column 10 leaves the cursor at 11, and 30 - 11 = 19. The move takes 5 bytes,
         // rewriting the gap would take 19.
         d.ch(5, 10) = 'a';
         d.ch(5, 30) = 'c';
       },
       "\x1b[6;11Ha\x1b[19Cc"},
      {"next row", [](Display& d) {
         // After a write in the last column a terminal may hold back the wrap, so the carriage
         // return settles the column before the line feed moves down.
         d.ch(5, 79) = 'a';
         d.ch(6, 0) = 'b';
       },
       "\x1b[6;80Ha\r\nb"},
      {"cursor shown as underline", [](Display& d) {
         d.cursor_shape = CursorShape{6, 7};
         d.cursor_row = 3;
         d.cursor_col = 4;
       },
       "\x1b[4;5H\x1b[3 q\x1b[?25h"},
      {"insert cursor is a block", [](Display& d) {
         d.cursor_shape = CursorShape{4, 7};
         d.cursor_row = 0;
         d.cursor_col = 0;
       },
       "\x1b[H\x1b[1 q\x1b[?25h"},
  };
  for (const Case& c : cases) {
    Display d = blank_display();
    // Must be built before the change, so that the next frame differs by that change alone.
    Drawn drawn(d);
    c.change(d);
    EXPECT_EQ(drawn.next(d), c.expected) << c.name;
  }
}

// A title screen in one colour, then the form list on blanks of another.
Display title_screen() {
  Display d = blank_display(0x1F);
  for (int r = 3; r < 12; ++r)
    for (int c = 5; c < 75; ++c) d.ch(r, c) = static_cast<uint8_t>(r % 2 ? 0xDC : 0xDB);
  const std::string press = "Press any key to continue...";
  // The 28 characters from column 52 end at column 79, so the bottom right cell is written too,
  // where a wrap would scroll the screen.
  for (std::size_t i = 0; i < press.size(); ++i) d.ch(24, 52 + static_cast<int>(i)) = static_cast<uint8_t>(press[i]);
  return d;
}

Display form_list_screen() {
  Display d = blank_display(0x17);
  // Row 0 and five cells of row 22 differ; the other 1,915 cells are blanks of 0x17, well over
  // half of the 2,000.
  for (int c = 0; c < Display::kCols; ++c) {
    d.ch(0, c) = 0xCD;
    d.attr(0, c) = 0x1B;
  }
  const std::string use = " Use ";
  for (std::size_t i = 0; i < use.size(); ++i) {
    d.ch(22, static_cast<int>(i)) = static_cast<uint8_t>(use[i]);
    d.attr(22, static_cast<int>(i)) = 0x71;
  }
  return d;
}

// When a frame turns most of the screen into blanks of one colour (the end of
// the title screen, a cleared screen), the terminal is cleared in that colour
// and only the other cells are drawn: xterm then leaves no traces of the old
// glyphs, and far fewer bytes are sent. Outside the 80 x 25 screen the
// terminal keeps its own colours.
TEST(Renderer, FrameThatBlanksMostOfTheScreenClearsInThatColour) {
  struct Case {
    const char* name;
    int rows;
    int cols;
  };
  const Case cases[] = {{"80 x 25 terminal", 25, 80}, {"wider terminal", 25, 100}, {"taller and wider", 30, 120}};
  for (const Case& c : cases) {
    TerminalRenderer renderer(kColourUtf8);
    renderer.set_terminal_size(c.rows, c.cols);
    testing::TerminalModel model(c.rows, c.cols);
    std::string out;
    renderer.render(title_screen(), out);
    model.feed(out);
    expect_model_shows(model, title_screen(), kColourUtf8, c.name);
    out.clear();
    renderer.render(form_list_screen(), out);
    // The title's 0x1F has left bright white on blue set, so only the foreground changes before
    // the clear.
    EXPECT_EQ(out.rfind("\x1b[37m\x1b[H\x1b[2J", 0), 0u) << c.name << ": cleared in grey on blue at once";
    EXPECT_LT(std::count(out.begin(), out.end(), ' '), 10) << c.name << ": blanks are not drawn one by one";
    // The 80 double lines of row 0 alone take 240 bytes, three each in UTF-8.
    EXPECT_LT(out.size(), 500u) << c.name << ": a blank at a time takes over 2,000 bytes";
    model.feed(out);
    expect_model_shows(model, form_list_screen(), kColourUtf8, c.name);
  }
}

TEST(Renderer, FrameThatChangesLessThanHalfTheScreenIsADifference) {
  Display d = form_list_screen();
  Drawn drawn(d);
  for (int r = 2; r < 12; ++r)
    for (int c = 0; c < Display::kCols; ++c) d.attr(r, c) = 0x1F;  // 800 blanks change colour
  const std::string out = drawn.next(d);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
}

// A row whose end becomes blank is erased to its end rather than written
// blank by blank: to the end of the line on an 80-column terminal, else by
// a count of cells, so a wider terminal keeps its colours to the right.
TEST(Renderer, BlankedEndOfARowIsErased) {
  struct Case {
    const char* name;
    int cols;
    std::string expected;
  };
  // The first text fills columns 1 to 44 and leaves the cursor at 45. The new text shares "Se", so
  // drawing starts at column 3, 42 to the left. It ends at column 25, which leaves columns 26 to
  // 79, 54 blanks, to erase. Erasing to the end of the line takes 3 bytes, the counted erase 5.
  const Case cases[] = {
      {"80 columns", 80, "\x1b[42Dt printer configuration\x1b[K"},
      {"wider", 100, "\x1b[42Dt printer configuration\x1b[54X"},
      {"size unknown", 0, "\x1b[42Dt printer configuration\x1b[54X"},
  };
  for (const Case& c : cases) {
    auto help_line = [](const std::string& text) {
      Display d = blank_display();
      // This row's background differs from the rows above, so an erase in the wrong colour would
      // show.
      for (int col = 0; col < Display::kCols; ++col) d.attr(24, col) = 0x71;
      for (std::size_t i = 0; i < text.size(); ++i) d.ch(24, 1 + static_cast<int>(i)) = static_cast<uint8_t>(text[i]);
      return d;
    };
    TerminalRenderer renderer(kColourUtf8);
    // For an unknown size the renderer is told nothing, while the model still needs real
    // dimensions.
    if (c.cols) renderer.set_terminal_size(25, c.cols);
    testing::TerminalModel model(25, c.cols ? c.cols : 80);
    std::string out;
    renderer.render(help_line("Select one of the displayed forms to process"), out);
    model.feed(out);
    out.clear();
    renderer.render(help_line("Set printer configuration"), out);
    EXPECT_EQ(out, c.expected) << c.name;
    model.feed(out);
    expect_model_shows(model, help_line("Set printer configuration"), kColourUtf8, c.name);
  }
}

TEST(Renderer, CursorOnlyMovesAndHides) {
  Display d = blank_display();
  d.cursor_shape = CursorShape{6, 7};
  d.cursor_row = 10;
  d.cursor_col = 10;
  Drawn drawn(d);
  d.cursor_col = 14;
  EXPECT_EQ(drawn.next(d), "\x1b[4C");
  d.cursor_col = 12;
  // Two backspaces take two bytes; a move sequence with a count of 2 would take four.
  EXPECT_EQ(drawn.next(d), "\b\b");
  d.cursor_shape = CursorShape{0x20, 0};
  EXPECT_EQ(drawn.next(d), "\x1b[?25l");
  d.cursor_shape = CursorShape{6, 7};
  EXPECT_EQ(drawn.next(d), "\x1b[?25h") << "same place and shape, only shown again";
  d.cursor_row = 25;  // off the screen: not shown
  EXPECT_EQ(drawn.next(d), "\x1b[?25l");
}

TEST(Renderer, BlinkSwitchRepaintsEverything) {
  // Bit 7 of 0x87 means blink while blinking is enabled, else a bright background. The switch
  // alters no cell byte, so comparing cells alone would find nothing to send.
  Display d = blank_display(0x87);
  Drawn drawn(d);
  d.blink_enabled = false;
  const std::string out = drawn.next(d);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;37;100m"), std::string::npos) << "bright background instead of blink";
}

TEST(Renderer, LineDrawingWithoutUtf8) {
  Display d = blank_display();
  // Three double-line pieces, a letter and a single vertical line. DEC graphics shows the double
  // lines as single ones; one switch of character set serves the run of three, and the letter
  // needs a switch back.
  const uint8_t box[] = {0xC9, 0xCD, 0xBB, 'A', 0xB3};
  for (int i = 0; i < 5; ++i) d.ch(0, i) = box[i];
  struct Case {
    GlyphMode mode;
    std::string row_start;
  };
  for (const Case& c : {Case{GlyphMode::kDecGraphics, "\x1b(0lqk\x1b(BA\x1b(0x"},
                        Case{GlyphMode::kAscii, "+=+A|"}}) {
    TerminalRenderer renderer({true, c.mode});
    std::string out;
    renderer.render(d, out);
    EXPECT_NE(out.find("\x1b[0;37;44m" + c.row_start), std::string::npos) << static_cast<int>(c.mode);
  }
}

TEST(Renderer, SevenBitModesNeverSendEightBitOrControlBytes) {
  Display d = blank_display();
  // All 256 codes, the last at row 3, column 15.
  for (int i = 0; i < 256; ++i) d.ch(i / 80, i % 80) = static_cast<uint8_t>(i);
  for (GlyphMode mode : {GlyphMode::kDecGraphics, GlyphMode::kAscii}) {
    TerminalRenderer renderer({true, mode});
    std::string out;
    renderer.render(d, out);
    for (char ch : out) {
      const auto b = static_cast<unsigned char>(ch);
      // ESC starts sequences; carriage return, line feed and backspace serve as cursor moves.
      EXPECT_TRUE(b < 0x80 && (b >= 0x20 || b == 0x1B || b == '\r' || b == '\n' || b == '\b') && b != 0x7F)
          << "byte " << int(b) << " in mode " << static_cast<int>(mode);
    }
  }
}

// Random screens drawn frame after frame must look, cell by cell, like display
// memory, in every glyph and colour mode; the model also rejects moves that
// depend on how a terminal wraps or scrolls.
TEST(Renderer, RandomFramesMatchDisplayMemory) {
  const TerminalCaps modes[] = {{true, GlyphMode::kUtf8},
                                {true, GlyphMode::kDecGraphics},
                                {false, GlyphMode::kAscii},
                                {false, GlyphMode::kUtf8}};
  struct Size {
    int rows;
    int cols;
  };
  const Size sizes[] = {{0, 0}, {25, 80}, {30, 100}};  // 0: not known
  // The fixed seed makes a failure repeatable. One generator serves all sizes and modes, so an
  // added or dropped draw changes every later frame.
  std::mt19937 rng(1989);
  for (const Size& size : sizes)
  for (const TerminalCaps& caps : modes) {
    TerminalRenderer renderer(caps);
    if (size.rows) renderer.set_terminal_size(size.rows, size.cols);
    testing::TerminalModel model(size.rows ? size.rows : Display::kRows, size.cols ? size.cols : Display::kCols);
    // The display, the renderer and the model all carry over between frames, so a wrong record of
    // what is shown can surface in a later frame.
    Display d = blank_display();
    for (int frame = 0; frame < 150; ++frame) {
      if (frame % 11 == 0) {
        // Most of the screen blanked in one colour, as a cleared screen.
        const uint8_t attr = static_cast<uint8_t>(rng());
        for (int r = 0; r < Display::kRows; ++r)
          for (int c = 0; c < Display::kCols; ++c) {
            // Glyph and attribute are each left plain in about 7 of 8 cells, so some 77% (49/64)
            // are blanks of `attr`, more than the half that calls for a clear.
            d.ch(r, c) = rng() % 8 == 0 ? static_cast<uint8_t>(rng()) : ' ';
            d.attr(r, c) = rng() % 8 == 0 ? static_cast<uint8_t>(rng()) : attr;
          }
      }
      const int changes = static_cast<int>(rng() % 40);
      for (int k = 0; k < changes; ++k) {
        const int r = static_cast<int>(rng() % Display::kRows);
        const int c = static_cast<int>(rng() % Display::kCols);
        const int run = 1 + static_cast<int>(rng() % 12);
        const uint8_t attr = static_cast<uint8_t>(rng());
        for (int i = 0; i < run && c + i < Display::kCols; ++i) {
          d.ch(r, c + i) = static_cast<uint8_t>(rng());
          d.attr(r, c + i) = attr;
        }
      }
      if (frame % 7 == 0) d.blink_enabled = !d.blink_enabled;
      // The model is not reset, so the repaint has to come out right over whatever colours,
      // character set and cursor the last frame left.
      if (frame % 17 == 0) renderer.invalidate();
      d.cursor_row = static_cast<int>(rng() % Display::kRows);
      d.cursor_col = static_cast<int>(rng() % Display::kCols);
      const CursorShape shapes[] = {{6, 7}, {4, 7}, {0x20, 0}};
      d.cursor_shape = shapes[rng() % 3];

      std::string out;
      renderer.render(d, out);
      model.feed(out);
      const std::string name = "frame " + std::to_string(frame) + " on " + std::to_string(model.rows()) + " x " +
                               std::to_string(model.cols());
      expect_model_shows(model, d, caps, name.c_str());
      // Without this return, a mismatch found in the helper would let the remaining frames run on
      // and report more failures.
      if (::testing::Test::HasFatalFailure()) return;
      const bool visible = !d.cursor_shape.hidden();
      ASSERT_EQ(model.cursor_visible(), visible) << "frame " << frame;
      // A hidden cursor may stay where drawing ended, so its place and shape are compared only
      // while it shows.
      if (visible) {
        ASSERT_EQ(model.row(), d.cursor_row) << "frame " << frame;
        ASSERT_EQ(model.col(), d.cursor_col) << "frame " << frame;
        ASSERT_EQ(model.cursor_style(), d.cursor_shape.start == 4 ? 1 : 3) << "frame " << frame;
      }
    }
  }
}

TEST(SizeNotice, AsksForALargerWindowOnOneLine) {
  EXPECT_FALSE(terminal_too_small(25, 80));
  EXPECT_FALSE(terminal_too_small(50, 132));
  EXPECT_TRUE(terminal_too_small(24, 80));
  EXPECT_TRUE(terminal_too_small(25, 79));
  const std::string one_row = size_notice(1, 80);
  EXPECT_NE(one_row.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(one_row.find("\x1b[?25l"), std::string::npos);
  // The request has 47 characters. A one-row terminal must end with it, since a move to row 2
  // would stop at row 1 and the second line would overwrite the request.
  EXPECT_EQ(one_row.substr(one_row.size() - 47), "Please enlarge the terminal to at least 80 x 25");
  const std::string wide = size_notice(24, 80);
  EXPECT_NE(wide.find("Please enlarge the terminal to at least 80 x 25\x1b[2HCtrl+C quits, Ctrl+Z suspends"),
            std::string::npos)
      << "the way out on the second line";
  const std::string narrow = size_notice(24, 20);
  // Two lines of 20 characters and a 4-byte move make 44; the leading "l" ends the sequence that
  // hides the cursor.
  EXPECT_EQ(narrow.substr(narrow.size() - 45), "lPlease enlarge the t\x1b[2HCtrl+C quits, Ctrl+Z")
      << "cut to the width, nothing wraps";
}

}  // namespace
}  // namespace platform
