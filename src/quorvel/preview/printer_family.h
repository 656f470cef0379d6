#pragma once
// 9-pin and 24-pin printers of the ESC/P family differ in the unit of their
// line-spacing and paper-move commands (ESC 3, ESC J, ESC j: n/216 inch on
// 9-pin printers, n/180 inch on 24-pin ones; ESC A: n/72 against n/60).
#include <optional>
#include <string_view>

#include "quorvel/printing/printer_state.h"

namespace qv::preview {

enum class PrinterFamily { kNinePin, kTwentyFourPin };

// A configuration that uses ESC + (n/360 inch line spacing, which only 24-pin
// printers have) is for a 24-pin printer; any other for a 9-pin one.
PrinterFamily family_of(const PrinterConfig& config);

// "9pin" or "24pin"; nothing for any other word.
std::optional<PrinterFamily> parse_printer_family(std::string_view word);

}  // namespace qv::preview
