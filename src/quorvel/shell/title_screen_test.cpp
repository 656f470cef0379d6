#include <gtest/gtest.h>

#include "quorvel/shell/title_screen.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct LogoCase {
  const char* name;
  std::string logo;
  std::string label;   // expected label text
  bool present;
  std::string row0;    // expected screen row 0, trailing blanks removed
};

TEST(TitleScreen, LogoTextAndLabel) {
  const LogoCase cases[] = {
      {"single line", "ACME FORMS\n", "ACME FORMS", true, ""},
      {"label keeps leading blank", " ZUNT Co\nHello\n", " ZUNT Co", true, "Hello"},
      {"only blanks", "     \nHello\n", "", false, "Hello"},
      {"empty file", "", "", false, ""},
      {"label cut to 12", "ABCDEFGHIJKLMNOP\n", "ABCDEFGHIJKL", true, ""},
      {"tabs become blanks", "A\tB\r\nx\ty\n", "A B", true, "x y"},
      {"no line end", "LABEL", "LABEL", true, ""},
      {"text ends at NUL", "L\nab\0cd\n", "L", true, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Session s;
    s.keys("Enter");
    ASSERT_TRUE(s.call([&] { show_logo_text(s.program(), c.logo); }));
    const TitleLabel& label = s.program().shell.title_label;
    EXPECT_EQ(std::string(label.text.data()), c.label);
    EXPECT_EQ(label.present, c.present);
    EXPECT_EQ(trimmed(s.row(0)), c.row0);
    EXPECT_EQ(s.row(24).substr(64, 16), "Press any key...");
    EXPECT_EQ(s.attr(24, 64), 0x9F);
    EXPECT_EQ(s.attr(10, 10), 0x1F);
  }
}

TEST(TitleScreen, LongLinesAreCutAndReadInPieces) {
  harness::Session s;
  std::string longline(100, 'x');
  std::string logo = "L\n" + std::string(81, 'a') + "\n" + longline + "\n";
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { show_logo_text(s.program(), logo); }));
  EXPECT_EQ(s.row(0), std::string(80, 'a'));          // 81 characters cut at 80
  EXPECT_EQ(s.row(1), std::string(80, 'x'));          // first piece of 82
  EXPECT_EQ(trimmed(s.row(2)), std::string(18, 'x')); // the rest on a row of its own
}

TEST(TitleScreen, AtMost24RowsOfText) {
  harness::Session s;
  std::string logo = "L\n";
  for (int i = 0; i < 30; ++i) logo += "row" + std::to_string(i) + "\n";
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { show_logo_text(s.program(), logo); }));
  EXPECT_EQ(trimmed(s.row(23)), "row23");
  EXPECT_EQ(s.row(24).substr(0, 10), std::string(10, ' '));
}

TEST(TitleScreen, BannerRunsUntilAKeyIsWaiting) {
  harness::Session s;
  s.ahead("Space");
  ASSERT_TRUE(s.call([&] { show_banner(s.program()); }));
  EXPECT_EQ(s.row(24).substr(52, 28), "Press any key to continue...");
  EXPECT_EQ(s.attr(24, 52), 0x83);
  EXPECT_EQ(s.keyboard().buffered(), 0u);
  EXPECT_TRUE(s.machine().display.blink_enabled);
  // The lettering is drawn from half blocks.
  bool lower_half = false, upper_half = false;
  for (int r = 0; r <= 22; ++r) {
    for (int c = 0; c < 80; ++c) {
      lower_half |= s.ch(r, c) == 0xDC;
      upper_half |= s.ch(r, c) == 0xDF;
    }
  }
  EXPECT_TRUE(lower_half);
  EXPECT_TRUE(upper_half);
}

}  // namespace
}  // namespace qv
