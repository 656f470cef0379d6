/*
 * Walks the command once, keeping the open quote character and whether a word has begun; blanks
 * end a word only outside quotes.
 */
#include "platform/printer/command_words.h"

namespace platform {

std::optional<std::vector<std::string>> split_command_words(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from `word` because a quoted word may be empty: '' yields one empty word, a run of
  // blanks none.
  bool in_word = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && i + 1 < command.size() &&
                 (command[i + 1] == '"' || command[i + 1] == '\\')) {
        // In double quotes a backslash escapes only a quote or another backslash; before other
        // characters it stays, so "a\b" gives a\b.
        word += command[++i];
      } else {
        word += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      if (i + 1 >= command.size()) return std::nullopt;
      word += command[++i];
    } else {
      word += c;
    }
  }
  if (quote != 0) return std::nullopt;
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace platform
