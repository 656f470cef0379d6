#include "quorvel/shell/not_built.h"

#include <gtest/gtest.h>

#include <string>

#include "quorvel/shell/menu_table.h"

namespace qv {
namespace {

// Each not-built row names its command by the words the operator chooses:
// the last of them is the menu word whose entry gives that command.
TEST(NotBuilt, EveryRowEndsWithTheWordOfItsCommand) {
  const MenuTable t = initial_menu_table();
  for (const NotBuiltCommand& row : kNotBuiltCommands) {
    SCOPED_TRACE(row.command);
    std::string word;
    for (const MenuEntry& e : t) {
      if (e.link == row.command + kNoLink) word = kMenuWords[e.word_no];
    }
    ASSERT_NE(word, "") << "no menu entry gives this command";
    const std::size_t last = row.words.rfind("> ");
    EXPECT_EQ(row.words.substr(last == std::string_view::npos ? 0 : last + 2), word);
    EXPECT_EQ(not_built_words(row.command), row.words);
  }
  EXPECT_EQ(not_built_words(21), std::nullopt);  // Save is built
}

}  // namespace
}  // namespace qv
