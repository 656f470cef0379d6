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

// LOGO.TXT files as an editor or another program leaves them, read from the
// working directory as start-up reads them. Rows are compared as the screen's
// code page 437 bytes, trailing blanks removed.
struct LogoFileCase {
  const char* name;
  std::string file;
  std::string label;
  std::vector<std::string> rows;  // rows 0.. as expected; the rest up to 23 blank
};

void PrintTo(const LogoFileCase& c, std::ostream* os) { *os << c.name; }

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// "é" in UTF-8, and in code page 437.
const std::string kEAcuteUtf8 = "\xC3\xA9";
const std::string kEAcute437 = "\x82";

std::vector<LogoFileCase> logo_file_cases() {
  std::vector<std::string> all_x(24, std::string(80, 'x'));
  std::vector<std::string> short_then_y = {"short"};
  for (int i = 0; i < 23; ++i) short_then_y.push_back(std::string(80, 'y'));
  // Lines of 70 "é": 140 bytes each in UTF-8, so the file passes 8,200 bytes
  // after 58 lines and its 25 lines take 3,500 bytes.
  std::string many_accents = "ACCENTS\n";
  for (int i = 0; i < 80; ++i) many_accents += repeated(kEAcuteUtf8, 70) + "\n";
  const std::string late_bad_byte = many_accents + "\xFF\n";
  // Taken as code page 437, each line is 140 bytes: a piece of 82 and one of 58.
  std::vector<std::string> bytes_as_437;
  for (int i = 0; i < 12; ++i) {
    bytes_as_437.push_back(repeated(kEAcuteUtf8, 40));
    bytes_as_437.push_back(repeated(kEAcuteUtf8, 29));
  }
  // A file larger than the 1 MiB read whose cut falls inside an "é": what is
  // read stays valid UTF-8.
  const std::string head = "ACCENT\n" + kEAcuteUtf8 + "\n";
  const std::string cut_inside_a_character =
      head + std::string((std::size_t{1} << 20) - 1 - head.size(), 'x') + kEAcuteUtf8 + "\n";
  std::vector<std::string> accent_then_x = {kEAcute437};
  for (int i = 0; i < 23; ++i) accent_then_x.push_back(std::string(80, 'x'));
  return {
      {"Utf8CutAtTheReadLimit", cut_inside_a_character, "ACCENT", accent_then_x},
      {"LongLineStraddlingTheOldCut", "LABEL\n" + std::string(8300, 'x') + "\n", "LABEL", all_x},
      {"LongLineAfterAShortOne", "LABEL\nshort\n" + std::string(8300, 'y') + "\n", "LABEL", short_then_y},
      {"Utf8CharacterAcrossTheOldCut", "A" + repeated(kEAcuteUtf8, 5000), "A" + repeated(kEAcute437, 11),
       std::vector<std::string>(24, repeated(kEAcute437, 80))},
      {"Utf8LongerThanTheOldCut", many_accents, "ACCENTS",
       std::vector<std::string>(24, repeated(kEAcute437, 70))},
      {"InvalidByteLateInTheFileMakesItCodePage437", late_bad_byte, "ACCENTS", bytes_as_437},
      {"CrLfLineOf81Characters", "LABEL\r\n" + std::string(81, 'a') + "\r\nnext\r\n", "LABEL",
       {std::string(80, 'a'), "next"}},
      {"CrLfLineOf82Characters", "LABEL\r\n" + std::string(82, 'b') + "\r\nnext\r\n", "LABEL",
       {std::string(80, 'b'), "next"}},
      {"LineOf164CharactersTakesTwoRows", "LABEL\n" + std::string(164, 'c') + "\nnext\n", "LABEL",
       {std::string(80, 'c'), std::string(80, 'c'), "next"}},
      {"CrLfAndLfMixed", "LABEL\r\none\ntwo\r\n\r\nfour\n", "LABEL", {"one", "two", "", "four"}},
      {"LoneCarriageReturnIsABlank", "LA\rBEL\nab\rcd\n", "LA BEL", {"ab cd"}},
      {"CodePage437Art", "ART\n\xB0\xB1\xB2\xDB\n", "ART", {"\xB0\xB1\xB2\xDB"}},
      {"ByteOrderMark", "\xEF\xBB\xBF" "BOM LABEL\n" + kEAcuteUtf8 + "\n", "BOM LABEL", {kEAcute437}},
  };
}

class LogoFile : public ::testing::TestWithParam<LogoFileCase> {};

TEST_P(LogoFile, ShowsItsRowsAndLabel) {
  const LogoFileCase& c = GetParam();
  harness::Session s;
  s.write_file("LOGO.TXT", c.file);
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { show_title(s.program()); }));
  const TitleLabel& label = s.program().shell.title_label;
  EXPECT_EQ(std::string(label.text.data()), c.label);
  for (int r = 0; r < 24; ++r) {
    const std::string expected = static_cast<std::size_t>(r) < c.rows.size() ? c.rows[static_cast<std::size_t>(r)] : "";
    EXPECT_EQ(trimmed(s.row_bytes(r)), expected) << "row " << r;
  }
  EXPECT_EQ(s.row(24).substr(64, 16), "Press any key...");
}

INSTANTIATE_TEST_SUITE_P(TitleScreen, LogoFile, ::testing::ValuesIn(logo_file_cases()),
                         [](const ::testing::TestParamInfo<LogoFileCase>& info) { return std::string(info.param.name); });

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
