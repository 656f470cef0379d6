#include "platform/video/renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/video/size_notice.h"
#include "platform/video/terminal_model_for_tests.h"

namespace platform {
namespace {

constexpr TerminalCaps kColourUtf8{true, GlyphMode::kUtf8};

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
  explicit Drawn(const Display& d, TerminalCaps caps = kColourUtf8) : renderer(caps) { next(d); }
  std::string next(const Display& d) {
    std::string out;
    renderer.render(d, out);
    return out;
  }
  TerminalRenderer renderer;
};

TEST(Renderer, FirstFrameClearsAndPaintsEveryCell) {
  Display d = blank_display();
  d.ch(0, 0) = 'A';
  d.ch(24, 79) = 'Z';
  TerminalRenderer renderer(kColourUtf8);
  std::string out;
  renderer.render(d, out);
  EXPECT_EQ(out.rfind("\x1b[m\x1b(B\x1b[H\x1b[2J\x1b[0;37;44mA", 0), 0u) << out.substr(0, 40);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25 - 2);
  EXPECT_EQ(out.substr(out.size() - 7), "Z\x1b[?25l");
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
         d.ch(5, 10) = 'a';
         d.ch(5, 12) = 'c';
       },
       "\x1b[6;11Ha c"},
      {"a long gap is skipped",
       [](Display& d) {
         d.ch(5, 10) = 'a';
         d.ch(5, 30) = 'c';
       },
       "\x1b[6;11Ha\x1b[19Cc"},
      {"next row", [](Display& d) {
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
    Drawn drawn(d);
    c.change(d);
    EXPECT_EQ(drawn.next(d), c.expected) << c.name;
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
  EXPECT_EQ(drawn.next(d), "\b\b");
  d.cursor_shape = CursorShape{0x20, 0};
  EXPECT_EQ(drawn.next(d), "\x1b[?25l");
  d.cursor_shape = CursorShape{6, 7};
  EXPECT_EQ(drawn.next(d), "\x1b[?25h") << "same place and shape, only shown again";
  d.cursor_row = 25;  // off the screen: not shown
  EXPECT_EQ(drawn.next(d), "\x1b[?25l");
}

TEST(Renderer, BlinkSwitchRepaintsEverything) {
  Display d = blank_display(0x87);
  Drawn drawn(d);
  d.blink_enabled = false;
  const std::string out = drawn.next(d);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;37;100m"), std::string::npos) << "bright background instead of blink";
}

TEST(Renderer, LineDrawingWithoutUtf8) {
  Display d = blank_display();
  const uint8_t box[] = {0xC9, 0xCD, 0xBB, 'A', 0xB3};
  for (int i = 0; i < 5; ++i) d.ch(0, i) = box[i];
  struct Case {
    GlyphMode mode;
    std::string row_start;
  };
  for (const Case& c : {Case{GlyphMode::kDecGraphics, "\x1b(0lqk\x1b(BA\x1b(0x\x1b(B "},
                        Case{GlyphMode::kAscii, "+=+A| "}}) {
    TerminalRenderer renderer({true, c.mode});
    std::string out;
    renderer.render(d, out);
    EXPECT_NE(out.find("\x1b[0;37;44m" + c.row_start), std::string::npos) << static_cast<int>(c.mode);
  }
}

TEST(Renderer, SevenBitModesNeverSendEightBitOrControlBytes) {
  Display d = blank_display();
  for (int i = 0; i < 256; ++i) d.ch(i / 80, i % 80) = static_cast<uint8_t>(i);
  for (GlyphMode mode : {GlyphMode::kDecGraphics, GlyphMode::kAscii}) {
    TerminalRenderer renderer({true, mode});
    std::string out;
    renderer.render(d, out);
    for (char ch : out) {
      const auto b = static_cast<unsigned char>(ch);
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
  std::mt19937 rng(1989);
  for (const TerminalCaps& caps : modes) {
    TerminalRenderer renderer(caps);
    GlyphTable glyphs(caps.glyphs);
    testing::TerminalModel model;
    Display d = blank_display();
    for (int frame = 0; frame < 150; ++frame) {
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
      if (frame % 17 == 0) renderer.invalidate();
      d.cursor_row = static_cast<int>(rng() % Display::kRows);
      d.cursor_col = static_cast<int>(rng() % Display::kCols);
      const CursorShape shapes[] = {{6, 7}, {4, 7}, {0x20, 0}};
      d.cursor_shape = shapes[rng() % 3];

      std::string out;
      renderer.render(d, out);
      model.feed(out);
      ASSERT_EQ(model.error(), "") << "frame " << frame;
      for (int r = 0; r < Display::kRows; ++r) {
        for (int c = 0; c < Display::kCols; ++c) {
          const Glyph& g = glyphs[d.ch(r, c)];
          const testing::ModelCell& shown = model.cell(r, c);
          ASSERT_EQ(shown.glyph, std::string(g.text())) << "frame " << frame << " at " << r << "," << c;
          ASSERT_EQ(shown.dec_graphics, g.dec_graphics) << "frame " << frame << " at " << r << "," << c;
          ASSERT_TRUE(shown.style == style_for_attribute(d.attr(r, c), caps.colour, d.blink_enabled))
              << "frame " << frame << " at " << r << "," << c;
        }
      }
      const bool visible = !d.cursor_shape.hidden();
      ASSERT_EQ(model.cursor_visible(), visible) << "frame " << frame;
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
  EXPECT_EQ(one_row.substr(one_row.size() - 47), "Please enlarge the terminal to at least 80 x 25");
  const std::string wide = size_notice(24, 80);
  EXPECT_NE(wide.find("Please enlarge the terminal to at least 80 x 25\x1b[2HCtrl+C quits, Ctrl+Z suspends"),
            std::string::npos)
      << "the way out on the second line";
  const std::string narrow = size_notice(24, 20);
  EXPECT_EQ(narrow.substr(narrow.size() - 45), "lPlease enlarge the t\x1b[2HCtrl+C quits, Ctrl+Z")
      << "cut to the width, nothing wraps";
}

}  // namespace
}  // namespace platform
