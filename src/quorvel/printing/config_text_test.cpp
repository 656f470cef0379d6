#include "quorvel/printing/config_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Bytes = std::vector<int>;

Bytes sequence(const PrinterConfig& c, int n) {
  Bytes out;
  for (uint8_t b : c.sequences[static_cast<std::size_t>(n)]) {
    if (b == kSequenceEnd) break;
    out.push_back(b);
  }
  return out;
}

// A configuration text whose first sequence line is `line0`.
std::string with_first_line(const std::string& line0) { return line0 + "\n\n\n\n\n\n\n\n\n\n\nY\n3\n4\n2\n"; }

TEST(ConfigText, SequenceLines) {
  struct Case {
    const char* line;
    Bytes bytes;
  };
  const Case cases[] = {
      {"27 64 ; reset", {27, 64}},
      {"27 64 ;", {27, 64}},
      {"  27\t 64  ", {27, 64}},
      {"0", {}},
      {"0 ; nothing", {}},
      {"", {}},
      {"0 0", {0, 0}},
      {"1 2 3 4 5 6 7 8 9 10 11", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"1 2 3 4 5 6 7 8 9 300", {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // only nine are taken
      {"27x 64", {27, 64}},
      {"abc", {}},
      {"abc 1", {0, 1}},
      {"+12 -0", {12, 0}},
      {" ; a comment word first", {}},
  };
  for (const Case& c : cases) {
    auto config = parse_printer_config(with_first_line(c.line));
    ASSERT_TRUE(config.has_value()) << c.line;
    EXPECT_EQ(sequence(*config, 0), c.bytes) << c.line;
    EXPECT_EQ(config->port, 2) << c.line;  // no line shifted
  }
}

TEST(ConfigText, OutOfRangeValuesRefuseTheFile) {
  for (const char* line : {"27 256", "-1", "27 254", "99999999999999999999", "27 -300"}) {
    EXPECT_FALSE(parse_printer_config(with_first_line(line))) << line;
  }
  EXPECT_FALSE(parse_printer_config("\n\n\n\n\n\n\n\n\n\n\nN\n40000\n0\n1\n"));
  EXPECT_FALSE(parse_printer_config("\n\n\n\n\n\n\n\n\n\n\nN\n0\n0\n-99999\n"));
}

TEST(ConfigText, CommentsAreNotCountedAndLaterLinesAreIgnored) {
  auto c = parse_printer_config(
      "; EPSON LQ\n;second description line\n27 64\n; between data lines\n8\r\n\n\n\n\n\n\n\n\n27 64 ; reset\n"
      "Y\n-2\n5\n2\nrubbish after the last line 999\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(sequence(*c, 0), (Bytes{27, 64}));
  EXPECT_EQ(sequence(*c, 1), (Bytes{8}));
  EXPECT_EQ(sequence(*c, 10), (Bytes{27, 64}));
  EXPECT_EQ(c->cr_flag, 'Y');
  EXPECT_EQ(c->top_margin, -2);
  EXPECT_EQ(c->left_margin, 5);
  EXPECT_EQ(c->port, 2);
}

TEST(ConfigText, MissingLinesAndJunkReadAsEmpty) {
  auto c = parse_printer_config("27 64\n13\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(sequence(*c, 1), (Bytes{13}));
  EXPECT_TRUE(c->sequence_empty(2));
  EXPECT_EQ(c->cr_flag, 'N');
  EXPECT_EQ(c->port, 1);

  const std::string junk("\x01\xff\x00zz\x7f\n\x80 \x81\n", 12);
  auto j = parse_printer_config(junk);
  ASSERT_TRUE(j);
  EXPECT_TRUE(j->sequence_empty(0));  // one word reading as 0
  EXPECT_EQ(sequence(*j, 1), (Bytes{0, 0}));
  EXPECT_TRUE(parse_printer_config(""));
}

TEST(ConfigText, ALongLineIsCutNotCarriedIntoTheNextLine) {
  const std::string long_line = "27 64" + std::string(100, ' ') + "99";
  auto lines = config_lines(long_line + "\nnext\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kConfigLineLength);
  EXPECT_EQ(lines[1], "next");
  auto c = parse_printer_config(with_first_line(long_line));
  ASSERT_TRUE(c);
  EXPECT_EQ(sequence(*c, 0), (Bytes{27, 64}));
  EXPECT_EQ(c->port, 2);
}

TEST(ConfigText, WritingAndReadingBackGivesTheSameConfiguration) {
  PrinterConfig c;
  const Bytes seqs[kSequenceCount] = {{10}, {27, 106, 36}, {32}, {8}, {27, 50}, {27, 51, 7}, {27, 80},
                                      {15}, {}, {27, 64}, {27, 64, 27, 120, 1, 0, 0, 255, 253}};
  for (int n = 0; n < kSequenceCount; ++n) {
    for (std::size_t i = 0; i < seqs[n].size(); ++i) c.sequences[static_cast<std::size_t>(n)][i] = static_cast<uint8_t>(seqs[n][i]);
  }
  c.cr_flag = 'Y';
  c.top_margin = -3;
  c.left_margin = 12;
  c.port = 2;
  const std::string text = format_printer_config(c);
  EXPECT_EQ(text.substr(0, 20), " 10\n 27 106  36\n 32\n");
  EXPECT_NE(text.find("\n\n 27  64\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 11), "\nY\n-3\n12\n2\n");
  auto back = parse_printer_config(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sequences, c.sequences);
  EXPECT_EQ(back->cr_flag, 'Y');
  EXPECT_EQ(back->top_margin, -3);
  EXPECT_EQ(back->left_margin, 12);
  EXPECT_EQ(back->port, 2);
}

TEST(ConfigText, ASingleZeroByteReadsBackAsNoSequence) {
  PrinterConfig c;
  c.sequences[3][0] = 0;
  auto back = parse_printer_config(format_printer_config(c));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->sequence_empty(3));
}

// The carriage-return flag line as read, and as it reads back after saving.
struct FlagCase {
  const char* name;
  std::string line;
  char flag;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FlagLine : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagLine, ReadsAsAPrintableFlagThatSurvivesSaving) {
  const FlagCase& c = GetParam();
  auto read = parse_printer_config("\n\n\n\n\n\n\n\n\n\n\n" + c.line + "\n3\n4\n2\n");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->cr_flag, c.flag);
  EXPECT_EQ(read->top_margin, 3);  // no line shifted
  auto back = parse_printer_config(format_printer_config(*read));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cr_flag, read->cr_flag);
  EXPECT_EQ(back->top_margin, 3);
  EXPECT_EQ(back->port, 2);
}

INSTANTIATE_TEST_SUITE_P(ConfigText, FlagLine,
                         ::testing::Values(FlagCase{"Yes", "Y", 'Y'}, FlagCase{"No", "N", 'N'},
                                           FlagCase{"FirstCharacterOnly", "Yes please", 'Y'},
                                           FlagCase{"Empty", "", 'N'}, FlagCase{"Blank", " Y", ' '},
                                           FlagCase{"CarriageReturnFirst", "\rY", 'N'},
                                           FlagCase{"CarriageReturnAlone", "\r\r", 'N'},
                                           FlagCase{"Tab", "\tY", 'N'}, FlagCase{"Escape", "\x1b", 'N'},
                                           FlagCase{"Delete", "\x7f", 'N'}, FlagCase{"NulByte", std::string(1, '\0'), 'N'},
                                           FlagCase{"NotAscii", "\xc3\x9c", 'N'}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
