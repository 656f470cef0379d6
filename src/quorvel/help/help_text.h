#pragma once
// The two help text files, read without the program around them, so they
// can be tested and fuzzed alone.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/help/help_state.h"

namespace qv {

// The width of the help window: a line longer than this is cut.
constexpr std::size_t kHelpLineWidth = 77;

// HELP.MNU: the k-th line that neither is empty nor begins with a space
// names the topic of menu entry k: its first 11 characters with trailing
// spaces removed (a shorter line keeps its line end, so it is found by no
// topic). A CR before the LF is taken off; at most `limit` names.
std::vector<HelpTopicName> topic_names_from_menu_file(std::string_view text, std::size_t limit = kHelpTopicCount);

// One line of HELP.TXT from `file`, as the viewer shows it: the line end
// (LF, CR LF) taken off, text after a NUL dropped, cut to the window's
// width, an empty line a single space. A line of any length is read whole,
// so its rest never becomes the next line. Nothing at the end of the file.
std::optional<std::string> read_help_line(std::FILE* file);

}  // namespace qv
