// Start-up: HELP.IDX opened for the run, the topic table filled from HELP.MNU.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/recman/record_manager.h"
#include "quorvel/help/help.h"
#include "quorvel/help/help_files.h"
#include "quorvel/help/help_text.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

// 200 names of a line each need far less; a larger file is read this far.
constexpr std::size_t kMenuFileLimit = 64 * 1024;

std::optional<std::string> read_menu_file(Quorvel& q) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(q.machine.fs().open(kHelpMenuFile, "rb"), std::fclose);
  if (!file) return std::nullopt;
  std::string text(kMenuFileLimit, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  return text;
}

}  // namespace

void load_help_topics(Quorvel& q) {
  HelpState& h = q.help;
  h.topics = {};
  // Read-only: the file is only read, and a second program on the same
  // directory may read it at the same time.
  if (int16_t st = db_open(q, kHelpIndexFile, h.record, kHelpIndexOpenMode); st != 0) {
    show_message(q, msg::kHelpOpenFailed, st);
    return;
  }
  std::optional<std::string> text = read_menu_file(q);
  if (!text) {
    show_message(q, msg::kHelpOpenFailed, 0);
    return;
  }
  const std::vector<HelpTopicName> names = topic_names_from_menu_file(*text);
  std::copy(names.begin(), names.end(), h.topics.begin());
}

void move_menu_topic(Quorvel& q, int from, int to) {
  if (from < 0 || from >= kHelpTopicCount || to < 0 || to >= kHelpTopicCount) return;
  q.help.topics[static_cast<std::size_t>(to)] = q.help.topics[static_cast<std::size_t>(from)];
}

}  // namespace qv
