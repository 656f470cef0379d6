// The help source: what it accepts, what it refuses with the line to mend,
// and the three files it becomes.
#include "tools/qvhelp/help_source.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "quorvel/help/help_text.h"
#include "tools/qvhelp/help_build.h"

namespace qvhelp {
namespace {

// Built on first use and kept until the program ends, so the tests share one directory and may
// hold references to it.
const MenuDirectory& menus() {
  static const MenuDirectory d = program_menus();
  return d;
}

// The lower-case "merge in > return" must find the same entry as the capitalised name, here 43.
// The blank lines before "first" and after "  indented" are dropped, while the one between them
// and the indentation stay.
TEST(HelpSource, ATopicTakesItsMenuEntriesAndItsText) {
  const ParsedHelp p = parse_help_source(
      "# comment\n@topic RETURN\n@menu Copy > Return\n@menu merge in > return\n\nfirst\n\n  indented\n\n\n", menus());
  ASSERT_TRUE(p.errors.empty()) << p.errors.front();
  ASSERT_EQ(p.book.topics.size(), 1u);
  const HelpTopic& t = p.book.topics[0];
  EXPECT_EQ(t.name, "RETURN");
  EXPECT_EQ(t.entries, (std::vector<int>{20, 43}));
  EXPECT_EQ(t.lines, (std::vector<std::string>{"first", "", "  indented"}));
}

// In UTF-8 é is two bytes and becomes the single byte 82 hex. A lone 82 hex cannot begin a UTF-8
// character, so the second source fails the UTF-8 check and its bytes are kept unchanged.
TEST(HelpSource, TextIsCodePage437FromUtf8OrAsItIs) {
  const ParsedHelp utf8 = parse_help_source("@topic A\nCafé ╔═╗\n", menus());
  ASSERT_TRUE(utf8.errors.empty());
  EXPECT_EQ(utf8.book.topics[0].lines[0], "Caf\x82 \xC9\xCD\xBB");
  const ParsedHelp cp437 = parse_help_source("@topic A\nCaf\x82\n", menus());
  ASSERT_TRUE(cp437.errors.empty());
  EXPECT_EQ(cp437.book.topics[0].lines[0], "Caf\x82");
}

TEST(HelpSource, ABackslashKeepsALeadingSignAsText) {
  const ParsedHelp p = parse_help_source("@topic A\n\\@home\n\\# not a comment\n\\\\x\n", menus());
  ASSERT_TRUE(p.errors.empty());
  EXPECT_EQ(p.book.topics[0].lines, (std::vector<std::string>{"@home", "# not a comment", "\\x"}));
}

// The tab follows one character, so 7 spaces bring b to column 8.
TEST(HelpSource, TabsStopEveryEightColumns) {
  const ParsedHelp p = parse_help_source("@topic A\na\tb\n", menus());
  ASSERT_TRUE(p.errors.empty());
  EXPECT_EQ(p.book.topics[0].lines[0], "a       b");
}

struct RefusedCase {
  const char* name;
  std::string source;
  std::string error;  // the first error
};

// Each case compares the first error only, since one mistake can lead to more: a topic whose sole
// line is refused is also reported as having no text.
class RefusedSource : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSource, NamesTheLineAndBuildsNothing) {
  const ParsedHelp p = parse_help_source(GetParam().source, menus());
  ASSERT_FALSE(p.errors.empty());
  EXPECT_EQ(p.errors.front(), GetParam().error);
  // The book must be empty even where a good topic was parsed before or after the mistake.
  EXPECT_TRUE(p.book.topics.empty());
}

// The line numbers count comments, directives and blank lines too. TopicWithoutText has no "line
// N:" in front because the fault shows only when the next @topic closes A, so the message carries
// A's own line. In CharacterTheCodePageLacks the character starts at offset 0, which is reported
// as byte 1.
INSTANTIATE_TEST_SUITE_P(
    HelpSource, RefusedSource,
    ::testing::Values(
        RefusedCase{"LineWiderThanTheWindow", "@topic A\n" + std::string(78, 'x') + "\n",
                    "line 2: line longer than 77 characters (the help window's width)"},
        RefusedCase{"UnknownDirective", "@topic A\n@next B\ntext\n",
                    "line 2: unknown directive @next (a text line that begins with '@' is written \\@)"},
        RefusedCase{"UnknownMenuEntry", "@topic A\n@menu Copy > Print\ntext\n",
                    "line 2: no menu entry \"Copy > Print\" (write it as Menu > Word, for example Copy > Save)"},
        RefusedCase{"MenuEntryWithoutMenu", "@topic A\n@menu Save\ntext\n",
                    "line 2: no menu entry \"Save\" (write it as Menu > Word, for example Copy > Save)"},
        RefusedCase{"EntryGivenTwoTopics", "@topic A\n@menu Main > Use\na\n@topic B\n@menu Main > Use\nb\n",
                    "line 5: Main > Use already shows topic A"},
        RefusedCase{"TopicDefinedTwice", "@topic A\na\n@topic A\nb\n", "line 3: topic A is already defined at line 1"},
        RefusedCase{"NameTooLong", "@topic ABCDEFGHIJKL\na\n", "line 1: topic name longer than 11 characters"},
        RefusedCase{"NameWithASpace", "@topic A B\na\n",
                    "line 1: a topic name holds only letters, digits, '-', '_' and '.'"},
        RefusedCase{"NameBeginningWithADash", "@topic -A\na\n", "line 1: a topic name begins with a letter or a digit"},
        RefusedCase{"TextBeforeTheFirstTopic", "hello\n@topic A\na\n", "line 1: text before the first @topic"},
        RefusedCase{"MenuAfterTheText", "@topic A\na\n@menu Main > Use\n",
                    "line 3: @menu lines come right after their @topic, before its text"},
        RefusedCase{"TopicWithoutText", "@topic A\n@menu Main > Use\n\n@topic B\nb\n", "topic A (line 1) has no text"},
        RefusedCase{"CharacterTheCodePageLacks", "@topic A\n\xE2\x82\xAC 5\n",
                    "line 2: a character code page 437 lacks, at byte 1"},
        RefusedCase{"EmptySource", "# nothing\n", "the source holds no topic"}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions are byte offsets into the text file, newlines included: "one\ntwo\n" is 8 bytes, so B
// stands at 8, and "three\n" adds 6, so C stands at 14. The ends of the chain have empty names.
TEST(HelpBuild, TopicsChainInReadingOrderAndStandWhereTheirLinesAre) {
  const ParsedHelp p = parse_help_source("@topic A\n@menu Main > Use\none\ntwo\n@topic B\nthree\n@topic C\nfour\n", menus());
  ASSERT_TRUE(p.errors.empty());
  const HelpFiles f = lay_out_help(p.book, menus());
  EXPECT_EQ(f.text_file, "one\ntwo\nthree\nfour\n");
  ASSERT_EQ(f.records.size(), 3u);
  EXPECT_EQ(f.records[0].next, "B");
  EXPECT_EQ(f.records[0].previous, "");
  EXPECT_EQ(f.records[1].previous, "A");
  EXPECT_EQ(f.records[1].next, "C");
  EXPECT_EQ(f.records[2].next, "");
  EXPECT_EQ(f.records[1].position, 8);
  EXPECT_EQ(f.records[1].line_count, 1);
  EXPECT_EQ(f.records[2].position, 14);
}

// The menu file gives "-" for entries without a topic. The counts follow the program's own table:
// 57 entries, of which 46 are listed as uncovered once Main > Use has its topic. A word added to a
// menu changes them here and in the read-back test below.
TEST(HelpBuild, TheMenuFileHasALineForEveryTableEntry) {
  const ParsedHelp p = parse_help_source("@topic A\n@menu Main > Use\none\n", menus());
  const HelpFiles f = lay_out_help(p.book, menus());
  const auto names = qv::topic_names_from_menu_file(f.menu_file);
  ASSERT_EQ(names.size(), 57u);
  // Building the string from data() reads up to the first NUL, so any padding behind the name is
  // left out of the comparison.
  EXPECT_EQ(std::string(names[1].data()), "A");
  EXPECT_EQ(std::string(names[0].data()), "-");
  EXPECT_EQ(std::string(names[2].data()), "-");
  EXPECT_EQ(f.uncovered.size(), 46u);
  EXPECT_EQ(f.uncovered.front(), "Main > Printer");
}

// Ties the demo source to the menu table: a new menu word without a topic in quorvel.help fails
// here, and the failure lists the missing names.
TEST(HelpBuild, TheDemoHasATopicForEveryMenuEntry) {
  const ParsedHelp p = parse_help_source(harness::read_demo_file("quorvel.help"), menus());
  ASSERT_TRUE(p.errors.empty()) << p.errors.front();
  const HelpFiles f = lay_out_help(p.book, menus());
  EXPECT_EQ(f.uncovered, std::vector<std::string>{});
}

TEST(HelpBuild, TheBuiltFilesReadBackInTheProgram) {
  // The session starts without help files of its own, so the text that F1 shows can come only from
  // the files built on the next line.
  harness::Session s(harness::SessionOptions{.help_files = false});
  const BuildOutcome r = build_help("@topic A\n@menu Main > Use\nhello\n", s.dir().string());
  EXPECT_TRUE(r.errors.empty());
  // Menu entries without a topic give warnings, not errors, so a source with a single topic still
  // builds.
  EXPECT_EQ(r.warnings.size(), 46u);
  EXPECT_EQ(r.warnings.front(), "no topic for Main > Printer");
  // Space moves off the first menu word to the second or stays on the one with a topic only as the
  // program decides; what counts here is that F1 then shows "hello" in the window.
  s.ahead("Space").keys("F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(2, 6), "hello ");
}

// The unknown directive must stop the build before any of the three files is written, so help
// files already in a directory are not replaced by a broken source.
TEST(HelpBuild, ASourceWithErrorsLeavesTheDirectoryAlone) {
  harness::Session s(harness::SessionOptions{.help_files = false});
  const BuildOutcome r = build_help("@topic A\n@bad\n", s.dir().string());
  EXPECT_FALSE(r.errors.empty());
  EXPECT_FALSE(s.file_exists("HELP.IDX"));
  EXPECT_FALSE(s.file_exists("HELP.MNU"));
  EXPECT_FALSE(s.file_exists("HELP.TXT"));
}

}  // namespace
}  // namespace qvhelp
