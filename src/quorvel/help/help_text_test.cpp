// The HELP.MNU and HELP.TXT readers on the files as editors and other
// systems leave them.
#include "quorvel/help/help_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qv {
namespace {

// The length search is bounded by the array, so the padding is dropped and the result compares
// equal to a plain literal.
std::string name_text(const HelpTopicName& n) { return std::string(n.data(), strnlen(n.data(), n.size())); }

// `name` becomes the suffix of the generated test's name, so it must be unique in its suite and
// hold no spaces or punctuation.
struct MenuFileCase {
  const char* name;
  std::string file;
  std::vector<std::string> topics;
};

class MenuFile : public ::testing::TestWithParam<MenuFileCase> {};

TEST_P(MenuFile, NamesTheTopicOfEveryEntryInOrder) {
  std::vector<std::string> got;
  for (const HelpTopicName& n : topic_names_from_menu_file(GetParam().file)) got.push_back(name_text(n));
  EXPECT_EQ(got, GetParam().topics);
}

// The names padded with spaces to 11 characters push the LF out of the part that is kept, and the
// spaces are then trimmed. "AB" is not padded, so its LF falls within the first 11 characters and
// stays. The NUL case passes the length 12, since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    HelpText, MenuFile,
    ::testing::Values(
        MenuFileCase{"NameIsTheFirstElevenCharacters", "USE         Main > Use\nSAVE        x\n", {"USE", "SAVE"}},
        MenuFileCase{"ElevenCharacterNameKeptWhole", "ABCDEFGHIJKrest\n", {"ABCDEFGHIJK"}},
        MenuFileCase{"EmptyAndIndentedLinesAreSkipped", "\n  note\nA          \n\nB          \n", {"A", "B"}},
        MenuFileCase{"DosLineEndsGiveTheSameNames", "USE        \r\nSAVE       \r\n", {"USE", "SAVE"}},
        MenuFileCase{"AShortLineKeepsItsLineEnd", "AB\nCD         \n", {"AB\n", "CD"}},
        MenuFileCase{"ALastLineWithoutLineEnd", "A          \nB", {"A", "B"}},
        MenuFileCase{"ALongLineIsOneEntry", std::string("LONG") + std::string(200, 'x') + "\nNEXT       \n",
                     {"LONGxxxxxxx", "NEXT"}},
        MenuFileCase{"ANulEndsTheName", std::string("AB\0CDEFGHIJ\n", 12), {"AB"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each line is padded past 11 characters, so the names come out without an LF. Of the 250 lines T0
// to T249 the default limit keeps 200, which makes T199 the last.
TEST(HelpText, TheMenuFileFillsAtMostTheTopicTable) {
  std::string file;
  for (int i = 0; i < 250; ++i) file += "T" + std::to_string(i) + std::string(10, ' ') + "\n";
  const auto names = topic_names_from_menu_file(file);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kHelpTopicCount));
  EXPECT_EQ(name_text(names.back()), "T199");
}

struct TextFileCase {
  const char* name;
  std::string file;
  std::vector<std::string> lines;  // every line the reader gives, to the end of the file
};

class TextFile : public ::testing::TestWithParam<TextFileCase> {};

TEST_P(TextFile, GivesTheLinesAsTheViewerShowsThem) {
  std::string bytes = GetParam().file;
  // fmemopen reads straight from `bytes`, so this writable copy of the parameter must stay alive
  // and unchanged until fclose.
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<std::string> got;
  while (auto line = read_help_line(f)) got.push_back(*line);
  std::fclose(f);
  EXPECT_EQ(got, GetParam().lines);
}

// Of the 300 x's the reader collects 78 and then cuts to 77, while the remaining ones are read and
// dropped up to the LF. With 77 y's the 78th byte is the CR, which is kept just long enough to be
// recognised as part of the line end.
INSTANTIATE_TEST_SUITE_P(
    HelpText, TextFile,
    ::testing::Values(
        TextFileCase{"LineEndsTakenOff", "one\ntwo\n", {"one", "two"}},
        TextFileCase{"CarriageReturnsTakenOff", "one\r\ntwo\r\r\n", {"one", "two"}},
        TextFileCase{"AnEmptyLineIsASpace", "a\n\n\r\nb\n", {"a", " ", " ", "b"}},
        TextFileCase{"TheLastLineKeepsItsLastCharacter", "one\ntwo", {"one", "two"}},
        TextFileCase{"ALongLineIsCutAndItsRestIsNoLine", std::string(300, 'x') + "\nnext\n",
                     {std::string(77, 'x'), "next"}},
        TextFileCase{"AWholeWindowLineWithDosEnd", std::string(77, 'y') + "\r\n", {std::string(77, 'y')}},
        TextFileCase{"ANulEndsTheLine", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
