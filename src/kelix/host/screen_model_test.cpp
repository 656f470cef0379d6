#include "kelix/host/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace kelix::host {
namespace {

// A repeat of the previous character (REP) before any character was written
// must not stop the model: a program printing it would freeze the session.
TEST(ScreenModel, RepeatBeforeAnyCharacterDoesNothing) {
  ScreenModel m(4, 12);
  const std::string bytes = "\x1b[5bok";
  m.feed(bytes.data(), bytes.size());
  Grid g;
  m.copy_to(g);
  EXPECT_EQ(g.at(0, 0).chars[0], static_cast<uint32_t>('o'));
  EXPECT_EQ(g.cursor_col, 2);
}

// Nor after a character of no width (a combining mark on its own).
TEST(ScreenModel, RepeatAfterACombiningMarkIsHarmless) {
  ScreenModel m(4, 12);
  const std::string bytes = "\xdb\xa4\x1b[b\x1b[3bok";
  m.feed(bytes.data(), bytes.size());
  Grid g;
  m.copy_to(g);
  EXPECT_EQ(g.cursor_row, 0);
}

TEST(ScreenModel, RepeatRepeatsTheLastCharacter) {
  ScreenModel m(4, 12);
  const std::string bytes = "a-\x1b[3b\xc3\xa9\x1b[2b";
  m.feed(bytes.data(), bytes.size());
  Grid g;
  m.copy_to(g);
  std::u32string row;
  for (int c = 0; c < 8; ++c) row.push_back(g.at(0, c).chars[0]);
  EXPECT_EQ(row, std::u32string(U"a----\u00e9\u00e9\u00e9"));
}

// The same after a C1 control character written in UTF-8 (U+0080 to
// U+009F, which shows nothing), in one write or split between two.
TEST(ScreenModel, RepeatAfterAControlCharacterInUtf8IsHarmless) {
  ScreenModel m(4, 12);
  const std::string bytes = "ab\xc2\x8e\x1b[2b|\xc2";
  m.feed(bytes.data(), bytes.size());
  m.feed("\x9c\x1b[b.", 5);
  Grid g;
  m.copy_to(g);
  std::string row;
  for (int c = 0; c < 12; ++c) row.push_back(g.at(0, c).chars[0] ? static_cast<char>(g.at(0, c).chars[0]) : '_');
  EXPECT_EQ(row, "abbb||._____");
}

// libvterm overruns its memory on more than sixteen parameters.
TEST(ScreenModel, SequenceWithTooManyParametersIsLeftOut) {
  ScreenModel m(4, 12);
  const std::string bytes = "\x1b[;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;mok";
  m.feed(bytes.data(), bytes.size());
  Grid g;
  m.copy_to(g);
  EXPECT_EQ(g.at(0, 0).chars[0], static_cast<uint32_t>('o'));
  EXPECT_EQ(g.at(0, 0).renditions, 0);
}

TEST(ScreenModel, StartsBlankWithTheCursorHome) {
  ScreenModel m(4, 12);
  Grid g;
  m.copy_to(g);
  for (const GridCell& c : g.cells) EXPECT_EQ(c, GridCell{});
  EXPECT_EQ(g.cursor_row, 0);
  EXPECT_EQ(g.cursor_col, 0);
}

}  // namespace
}  // namespace kelix::host
