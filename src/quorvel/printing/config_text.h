#pragma once
// The text format shared by driver files (.DRV) and DEFAULT.PTR: lines 0-10
// the control sequences as decimal byte values, 11 the carriage-return flag,
// 12-14 top margin, left margin and port. Lines beginning with ";" are
// comments and are not counted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/printing/printer_state.h"

namespace qv {

constexpr std::size_t kConfigLineLength = 79;

// The lines of a text file, each cut to 79 characters (the rest of a longer
// line is dropped, never read as a line of its own); a CR before the newline
// is removed.
std::vector<std::string> config_lines(std::string_view text);

// The configuration a file describes, starting from the empty one (missing
// lines read as empty; a flag that is not printable ASCII reads as "N"). Nothing when a value does not fit: a sequence byte
// below 0, above 255 or equal to the terminator 254, a number outside 16 bits.
std::optional<PrinterConfig> parse_printer_config(std::string_view text);

// DEFAULT.PTR's text: every sequence byte as "%3d" separated by one blank,
// then the flag and the three numbers, one per line, no comments.
std::string format_printer_config(const PrinterConfig& config);

}  // namespace qv
