#pragma once
// The readable help source (format: README.md): topics in reading order, each
// with the menu entries whose F1 shows it and its text lines.
#include <string>
#include <string_view>
#include <vector>

#include "tools/qvhelp/help_menu.h"

namespace qvhelp {

struct HelpTopic {
  std::string name;                // 1 to 11 characters
  std::vector<int> entries;        // menu table entries
  std::vector<std::string> lines;  // code page 437, at most 77 characters each
};

struct HelpBook {
  std::vector<HelpTopic> topics;  // PgDn and PgUp chain them in this order
};

struct ParsedHelp {
  HelpBook book;
  std::vector<std::string> errors;  // "line N: ..."; nothing is built while there are any
};

ParsedHelp parse_help_source(std::string_view text, const MenuDirectory& menus);

}  // namespace qvhelp
