#pragma once
// Splits a configured command line into words without a shell: blanks separate
// words, '...' and "..." quote, a backslash takes the next character as it is.
// Nothing is expanded (no variables, globs, redirections or pipes).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Nothing when a quote is left open or a backslash ends the text.
std::optional<std::vector<std::string>> split_command_words(std::string_view command);

}  // namespace platform
