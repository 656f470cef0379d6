/*
 * Checks the splitter with a table of commands and their expected words, then with texts it must
 * refuse.
 */
#include "platform/printer/command_words.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitsWithoutAShell) {
  struct Case {
    const char* command;
    Words words;
  };
  // Shell characters must come out as plain text, so `cat;` keeps its semicolon and `$HOME` its
  // name. The last two rows differ: '' is one empty word, an empty command no words.
  const Case cases[] = {
      {"lp -d office -o raw", {"lp", "-d", "office", "-o", "raw"}},
      {"  tee\tOUT  ", {"tee", "OUT"}},
      {"lp -d 'Front Desk'", {"lp", "-d", "Front Desk"}},
      {"lp -t \"a \\\"b\\\"\"", {"lp", "-t", "a \"b\""}},
      {"a\\ b c", {"a b", "c"}},
      {"cat; rm -rf / $HOME `x` > f", {"cat;", "rm", "-rf", "/", "$HOME", "`x`", ">", "f"}},
      {"''", {""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto words = split_command_words(c.command);
    ASSERT_TRUE(words.has_value()) << c.command;
    EXPECT_EQ(*words, c.words) << c.command;
  }
}

TEST(CommandWords, RefusesAnOpenQuoteOrATrailingBackslash) {
  for (const char* bad : {"lp 'office", "lp \"x", "lp \\"}) EXPECT_FALSE(split_command_words(bad)) << bad;
}

}  // namespace
}  // namespace platform
