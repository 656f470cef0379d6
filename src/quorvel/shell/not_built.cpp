/*
 * Looks a command number up in the table of unbuilt menu words, and shows such a word with the
 * notice on the prompt line until a key is read, then blanks that line again.
 */
#include "quorvel/shell/not_built.h"

#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kNoticeRow = 24;
constexpr int kNoticeCol = 1;

}  // namespace

std::optional<std::string_view> not_built_words(int command) {
  for (const NotBuiltCommand& row : kNotBuiltCommands) {
    if (row.command == command) return row.words;
  }
  return std::nullopt;
}

void show_not_built(Quorvel& q, std::string_view words) {
  clear_bottom_line(q);
  put_text(q, kNoticeRow, kNoticeCol, attr_message(q), std::string(words) + std::string(kNotBuiltNotice));
  read_whole_key(q);
  clear_bottom_line(q);
}

}  // namespace qv
