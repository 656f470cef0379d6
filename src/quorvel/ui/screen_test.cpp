// Cell output, rectangles, saved regions, the cursor discipline and start-up.
#include <gtest/gtest.h>

#include "quorvel/ui/screen.h"
#include "quorvel/ui/ui_test_fixtures.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

using records::ScreenConfig;

using ui_test::fill_with_pattern;

// The text is one zero byte. Zero does not advance the text, so the same byte serves all 80 cells
// and only their attributes change. The first cell of row 6 still has 07h, which shows that the
// run ends with the row.
TEST(WriteCells, ZeroByteTextRecoloursTheWholeRowAndKeepsCharacters) {
  harness::Session s;
  put_text(s.program(), 5, 0, 0x17, "Hello");
  const uint8_t zero = 0;
  write_cells(s.program(), &zero, 80, 5, 0, 0x4E);
  EXPECT_EQ(s.row(5).substr(0, 5), "Hello");
  for (int c = 0; c < 80; ++c) EXPECT_EQ(s.attr(5, c), 0x4E) << c;
  EXPECT_EQ(s.attr(6, 0), 0x07);
}

// The five letters lie in columns 9 to 13 and the painted attribute in 10 to 12, so the text
// covers both kinds of cell and must change neither.
TEST(WriteCells, ZeroAttributeWritesCharactersOnly) {
  harness::Session s;
  paint_attr(s.program(), 3, 10, 0x1B, 3);
  put_text(s.program(), 3, 9, 0, "ABCDE");
  EXPECT_EQ(s.row(3).substr(9, 5), "ABCDE");
  const uint8_t expected[] = {0x07, 0x1B, 0x1B, 0x1B, 0x07};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.attr(3, 9 + i), expected[i]) << i;
}

// Four cells from column 78: X and Y fill the end of row 2, and the run goes on at row 3, column
// 0. There the text has ended, so two cells get only the attribute.
TEST(WriteCells, TextEndingEarlyPaintsTheRestAndRunsWrapToTheNextRow) {
  harness::Session s;
  const uint8_t text[] = {'X', 'Y', 0};
  write_cells(s.program(), text, 4, 2, 78, 0x70);
  EXPECT_EQ(s.ch(2, 78), 'X');
  EXPECT_EQ(s.ch(2, 79), 'Y');
  EXPECT_EQ(s.ch(3, 0), ' ');
  EXPECT_EQ(s.attr(3, 0), 0x70);
  EXPECT_EQ(s.attr(3, 1), 0x70);
  EXPECT_EQ(s.attr(3, 2), 0x07);
}

// Ten cells are asked for and two are left on the screen. Cell 0, 0 is checked because a run that
// wrapped at the end of the screen would land there.
TEST(WriteCells, RunPastTheLastCellStopsThere) {
  harness::Session s;
  put_char_run(s.program(), 24, 78, 0x70, '#', 10);
  EXPECT_EQ(s.ch(24, 78), '#');
  EXPECT_EQ(s.ch(24, 79), '#');
  EXPECT_EQ(s.ch(0, 0), ' ');
}

// Columns 10 to 19 are both included, so ten cells are cleared, and the neighbours in columns 9
// and 19 + 1 keep their attribute.
TEST(FillWindow, OneRowClearsExactlyItsColumnsAndRestoresTheCursor) {
  harness::Session s;
  auto& q = s.program();
  put_char_run(q, 7, 0, 0x1F, 'x', 80);
  // An unusual shape, so that a cursor put back to the normal one would be noticed. The remembered
  // previous shape must not change either, or a fill would spoil it for whoever uses it next.
  set_cursor_shape(q, 3, 5);
  const auto remembered = q.screen.previous_shape;
  fill_window(q, 7, 10, 7, 19, 0x71);
  EXPECT_EQ(s.row(7), std::string(10, 'x') + std::string(10, ' ') + std::string(60, 'x'));
  EXPECT_EQ(s.attr(7, 9), 0x1F);
  EXPECT_EQ(s.attr(7, 10), 0x71);
  EXPECT_EQ(s.attr(7, 19), 0x71);
  EXPECT_EQ(s.attr(7, 20), 0x1F);
  EXPECT_EQ(s.machine().display.cursor_shape, (platform::CursorShape{3, 5}));
  EXPECT_EQ(q.screen.previous_shape, remembered);
}

// Row 3 is read from column 4 to 10, one column more on both sides than the cleared 5 to 9, so the
// border of the rectangle shows in one string.
TEST(FillWindow, SeveralRowsClearTheRectangleOnly) {
  harness::Session s;
  auto& q = s.program();
  for (int r = 0; r < 25; ++r) put_char_run(q, r, 0, 0x1F, 'x', 80);
  fill_window(q, 2, 5, 4, 9, 0x17);
  EXPECT_EQ(s.row(1).substr(5, 5), "xxxxx");
  EXPECT_EQ(s.row(3).substr(4, 7), "x     x");
  EXPECT_EQ(s.attr(4, 9), 0x17);
  EXPECT_EQ(s.row(5).substr(5, 5), "xxxxx");
}

// Each row is filled with its own number, which tells where its content went. The window is rows 1
// to 4: the 4 falls out at the bottom, while rows 0 and 5 lie outside and stay.
TEST(ScrollWindow, MinusOneMovesRowsDownAndBlanksTheTopRow) {
  harness::Session s;
  auto& q = s.program();
  for (int r = 0; r < 6; ++r) put_char_run(q, r, 0, 0x1F, static_cast<uint8_t>('0' + r), 80);
  scroll_window(q, 1, 0, 4, 79, -1, 0x17);
  EXPECT_EQ(s.ch(0, 0), '0');
  EXPECT_EQ(s.ch(1, 0), ' ');
  EXPECT_EQ(s.attr(1, 0), 0x17);
  EXPECT_EQ(s.ch(2, 0), '1');
  EXPECT_EQ(s.ch(3, 0), '2');
  EXPECT_EQ(s.ch(4, 0), '3');
  EXPECT_EQ(s.ch(5, 0), '5');
}

// A count of 2 moves rows 2 and 3 to the top and leaves two blank rows below them.
TEST(ScrollWindow, PositiveScrollsUp) {
  harness::Session s;
  auto& q = s.program();
  for (int r = 0; r < 4; ++r) put_char_run(q, r, 0, 0x1F, static_cast<uint8_t>('0' + r), 80);
  scroll_window(q, 0, 0, 3, 79, 2, 0x17);
  EXPECT_EQ(s.ch(0, 0), '2');
  EXPECT_EQ(s.ch(1, 0), '3');
  EXPECT_EQ(s.ch(2, 0), ' ');
  EXPECT_EQ(s.ch(3, 0), ' ');
}

// The three clears use different attributes: 17h for the screen, 71h for the bottom line and 07h
// for the plain one. Row 23 is checked to show that the bottom line alone was repainted.
TEST(ClearLines, BottomLineAndScreenUseTheirAttributes) {
  harness::Session s;
  auto& q = s.program();
  clear_screen(q);
  EXPECT_EQ(s.attr(0, 0), 0x17);
  EXPECT_EQ(s.attr(24, 79), 0x17);
  clear_bottom_line(q);
  EXPECT_EQ(s.attr(24, 0), 0x71);
  EXPECT_EQ(s.attr(24, 79), 0x71);
  EXPECT_EQ(s.attr(23, 79), 0x17);
  clear_screen_plain(q);
  EXPECT_EQ(s.attr(12, 40), 0x07);
}

// The corners given are those of the frame itself, so the box from column 10 to 14 has three inner
// columns. Row 3 is filled first to show that neither its characters nor its attributes are
// touched inside.
TEST(DoubleBox, DrawsTheFrameAndLeavesTheInterior) {
  harness::Session s;
  auto& q = s.program();
  put_char_run(q, 3, 0, 0x17, 'i', 80);
  draw_double_box(q, 2, 10, 4, 14, 0x1B);
  const std::string top = s.row_bytes(2).substr(10, 5);
  const std::string mid = s.row_bytes(3).substr(10, 5);
  const std::string bottom = s.row_bytes(4).substr(10, 5);
  EXPECT_EQ(top, "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(mid, "\xBAiii\xBA");
  EXPECT_EQ(bottom, "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(s.attr(3, 10), 0x1B);
  EXPECT_EQ(s.attr(3, 11), 0x17);
}

// The screen has 2000 cells, so mode 0 needs 4000 bytes and the one-byte modes 2000.
struct RegionCase {
  const char* name;
  int mode;
  std::size_t bytes;
  bool restores_chars;
  bool restores_attrs;
};

class FullScreenRegion : public testing::TestWithParam<RegionCase> {};

// The screen is overwritten with a second pattern between saving and restoring. Bytes the mode
// covers must return to the first pattern, and the others must keep the second, so a restore that
// writes too much fails as well.
TEST_P(FullScreenRegion, RestoresWhatItsModeCopiesByteForByte) {
  const RegionCase c = GetParam();
  harness::Session s;
  auto& q = s.program();
  auto& d = s.machine().display;
  fill_with_pattern(d, 1);
  const auto before = d.memory;
  SavedRegion block = save_region(q, 0, 0, 24, 79, c.mode);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->size(), c.bytes);
  fill_with_pattern(d, 100);
  const auto clobbered = d.memory;
  restore_region(q, 0, 0, 24, 79, c.mode, std::move(block));
  for (int i = 0; i < platform::Display::kBytes; ++i) {
    // In display memory the character lies at the even offset and its attribute right after it.
    const bool is_char = i % 2 == 0;
    const bool restored = is_char ? c.restores_chars : c.restores_attrs;
    ASSERT_EQ(d.memory[i], restored ? before[i] : clobbered[i]) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FullScreenRegion,
                         testing::Values(RegionCase{"CharactersAndAttributes", 0, 4000, true, true},
                                         RegionCase{"CharactersOnly", 1, 2000, true, false},
                                         RegionCase{"AttributesOnly", 2, 2000, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rectangle is two rows of four cells, 16 bytes in mode 0, and fits in the buffer of 24. The
// second row starts at byte 8, after four cells of two bytes, because rows are packed without
// gaps.
TEST(Regions, CopyOutAndInOfARectangleTouchOnlyIt) {
  harness::Session s;
  auto& q = s.program();
  auto& d = s.machine().display;
  fill_with_pattern(d, 3);
  const auto before = d.memory;
  uint8_t block[2 * 3 * 4];
  copy_region_out(q, 10, 20, 11, 23, 0, block);
  EXPECT_EQ(block[0], d.ch(10, 20));
  EXPECT_EQ(block[1], d.attr(10, 20));
  EXPECT_EQ(block[8], d.ch(11, 20));
  clear_screen(q);
  copy_region_in(q, 10, 20, 11, 23, 0, block);
  EXPECT_EQ(d.ch(11, 23), before[platform::Display::offset(11, 23)]);
  // The cells just right of and just below the rectangle must stay blank from clear_screen.
  EXPECT_EQ(d.ch(11, 24), ' ');
  EXPECT_EQ(d.ch(12, 20), ' ');
}

// No block is what save_region gives when memory runs out, so a window can be closed without
// asking whether the saving worked.
TEST(Regions, RestoringNoBlockDoesNothing) {
  harness::Session s;
  put_text(s.program(), 0, 0, 0x17, "keep");
  restore_region(s.program(), 0, 0, 24, 79, 0, std::nullopt);
  EXPECT_EQ(s.row(0).substr(0, 4), "keep");
}

// Each change remembers the shape it replaces: after insert_cursor that is 6, 7, and after
// hide_cursor it is 4, 7. Hiding counts as a change like the others.
TEST(Cursor, ShapesComeFromTheConfigurationAndThePreviousShapeIsRemembered) {
  harness::Session s;
  auto& q = s.program();
  auto& d = s.machine().display;
  normal_cursor(q);
  EXPECT_EQ(d.cursor_shape, (platform::CursorShape{6, 7}));
  insert_cursor(q);
  EXPECT_EQ(d.cursor_shape, (platform::CursorShape{4, 7}));
  EXPECT_EQ(q.screen.previous_shape, (platform::CursorShape{6, 7}));
  hide_cursor(q);
  EXPECT_TRUE(d.cursor_shape.hidden());
  EXPECT_EQ(q.screen.previous_shape, (platform::CursorShape{4, 7}));
  set_cursor(q, 12, 34);
  EXPECT_EQ(d.cursor_row, 12);
  EXPECT_EQ(d.cursor_col, 34);
}

// With a colour adapter and no request for monochrome, screen_init must leave the configuration
// and the menu table alone.
TEST(ScreenInit, ColourAdapterKeepsTheColourDefaults) {
  harness::Session s;
  auto& q = s.program();
  screen_init(q);
  EXPECT_EQ(q.screen.config.bytes, ScreenConfig::colour_defaults().bytes);
  EXPECT_EQ(q.shell.menu_table[0].attr, 0x71);
  EXPECT_EQ(q.screen.menu_attr_normal, 0x1F);
}

// The last three fields are what the configuration must hold after screen_init.
struct MonoCase {
  const char* name;
  bool colour_adapter;
  bool mono_requested;
  uint16_t segment;
  uint16_t method;
  uint16_t cursor_start;
};

class Monochrome : public testing::TestWithParam<MonoCase> {};

// Monochrome attributes come either from the adapter or from a request. Only the adapter also
// changes the display segment, the output method and the cursor; on request alone they keep their
// colour values, B800h, 2 and 6.
TEST_P(Monochrome, UsesMonochromeAttributesAndRecoloursTheMenuTable) {
  const MonoCase c = GetParam();
  harness::Session s(harness::SessionOptions{c.colour_adapter, {}});
  auto& q = s.program();
  q.shell.mono_requested = c.mono_requested;
  screen_init(q);
  const auto& cfg = q.screen.config;
  EXPECT_EQ(cfg.display_segment(), c.segment);
  EXPECT_EQ(cfg.output_method(), c.method);
  EXPECT_EQ(cfg.cursor_start(), c.cursor_start);
  EXPECT_EQ(attr_normal(q), 0x07);
  EXPECT_EQ(attr_reverse(q), 0x70);
  EXPECT_EQ(attr_bright(q), 0x0F);
  EXPECT_EQ(attr_message(q), 0x70);
  EXPECT_EQ(cfg.attr_spare(), 0x07);
  EXPECT_EQ(q.screen.menu_attr_normal, 0x07);
  EXPECT_EQ(q.screen.menu_attr_help, 0x70);
  // Entries with the normal menu attribute become 07h and the others 70h. The loop stops at the
  // first entry with attribute 0, so that entry must still mark the end of the table.
  const auto& t = q.shell.menu_table;
  EXPECT_EQ(t[0].attr, 0x70);   // the table's highlight value
  EXPECT_EQ(t[1].attr, 0x70);   // highlighted Use
  EXPECT_EQ(t[2].attr, 0x07);
  EXPECT_EQ(t[7].attr, 0x07);
  EXPECT_EQ(t[8].attr, 0x70);
  EXPECT_EQ(t[56].attr, 0x00);  // the end of the table keeps 0
}

INSTANTIATE_TEST_SUITE_P(Adapters, Monochrome,
                         testing::Values(MonoCase{"MonochromeAdapter", false, false, 0xB000, 1, 11},
                                         MonoCase{"MonoArgumentOnColour", true, true, 0xB800, 2, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// blink_on goes by the adapter flag that screen_init sets, so screen_init has to run first. The
// bit is cleared by hand before the call, to make sure that a change, or none, comes from
// blink_on.
TEST(ScreenInit, BlinkOnIsLeftAloneOnAMonochromeAdapter) {
  harness::Session mono(harness::SessionOptions{false, {}});
  screen_init(mono.program());
  mono.machine().display.blink_enabled = false;
  blink_on(mono.program());
  EXPECT_FALSE(mono.machine().display.blink_enabled);

  harness::Session colour;
  screen_init(colour.program());
  colour.machine().display.blink_enabled = false;
  blink_on(colour.program());
  EXPECT_TRUE(colour.machine().display.blink_enabled);
}

// The harness counts the bells that reach its front end; one beep must give exactly one.
TEST(Beep, RingsTheBell) {
  harness::Session s;
  beep(s.program());
  EXPECT_EQ(s.front_end().bells, 1);
}

}  // namespace
}  // namespace qv
