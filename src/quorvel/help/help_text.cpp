#include "quorvel/help/help_text.h"

#include <cstring>

namespace qv {

std::vector<HelpTopicName> topic_names_from_menu_file(std::string_view text, std::size_t limit) {
  std::vector<HelpTopicName> names;
  std::size_t at = 0;
  while (at < text.size() && names.size() < limit) {
    std::size_t end = text.find('\n', at);
    const bool has_end = end != std::string_view::npos;
    if (!has_end) end = text.size();
    std::string line(text.substr(at, end - at));
    at = has_end ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ' ') continue;
    // The name counts the line end when the line is shorter than a name.
    if (has_end) line += '\n';
    std::string name = line.substr(0, help_record::kMaxNameLength);
    if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    HelpTopicName entry{};
    std::memcpy(entry.data(), name.data(), name.size());
    names.push_back(entry);
  }
  return names;
}

std::optional<std::string> read_help_line(std::FILE* file) {
  int c = std::fgetc(file);
  if (c == EOF) return std::nullopt;
  std::string line;
  bool kept_all = true;  // false once a NUL or the window's width has cut the line
  for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
    if (c == '\0') kept_all = false;
    if (!kept_all) continue;
    if (line.size() == kHelpLineWidth + 1) {
      // One byte past the width is kept: it may be the CR of the line end.
      kept_all = false;
      continue;
    }
    line += static_cast<char>(c);
  }
  if (kept_all) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
  }
  if (line.size() > kHelpLineWidth) line.resize(kHelpLineWidth);
  if (line.empty()) line = " ";
  return line;
}

}  // namespace qv
