#pragma once
// Menu words whose work this version does not do yet. Until a command is
// built its word says so on the prompt line instead of doing nothing; each
// row goes when its command lands (README lists the same words).
#include <optional>
#include <string_view>

namespace qv {

struct Quorvel;

struct NotBuiltCommand {
  int command;
  std::string_view words;  // as the operator reaches them
};

inline constexpr NotBuiltCommand kNotBuiltCommands[] = {
    {65, "Type > Custom"},
    {66, "Merge > In > Current"},
    {67, "Merge > Out > Current"},
    {68, "Merge > Stop"},
    {75, "Merge > In > All"},
    {76, "Merge > Out > All"},
};

// Type > Formatted and Alignment of a form whose catalog record asks for
// printing through its custom entry screen.
inline constexpr bool kCustomPrintingBuilt = false;
inline constexpr std::string_view kCustomPrintingWords = "Printing through the custom screen";

inline constexpr std::string_view kNotBuiltNotice = ": not available yet in this version";

// The words of a command that is not built yet, or nothing.
std::optional<std::string_view> not_built_words(int command);

// "<words>: not available yet in this version" on the prompt line until a key.
void show_not_built(Quorvel& q, std::string_view words);

}  // namespace qv
