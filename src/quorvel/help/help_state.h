#pragma once
// State of the help system: the topic name of every menu entry, the HELP.IDX
// record buffer, and the viewer's current topic.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quorvel/help/help_record.h"

namespace qv {

constexpr int kHelpTopicCount = 200;
// A topic name: 11 characters and a NUL.
using HelpTopicName = std::array<char, help_record::kNameSize>;

struct HelpState {
  // The topic of menu entry k; an entry HELP.MNU did not fill is empty.
  std::array<HelpTopicName, kHelpTopicCount> topics{};
  // HELP.IDX's record buffer; the file stays open from start-up to Quit.
  std::array<uint8_t, help_record::kSize> record{};

  // The viewer: the lines of the topic shown, the first line on the page,
  // and the topics PgDn and PgUp chain to (empty: none).
  std::vector<std::string> lines;
  int help_top = 0;
  int shown_top = 0;
  std::string next_topic;
  std::string previous_topic;
};

}  // namespace qv
