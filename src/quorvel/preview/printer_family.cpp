#include "quorvel/preview/printer_family.h"

namespace qv::preview {

PrinterFamily family_of(const PrinterConfig& config) {
  for (const auto& sequence : config.sequences) {
    for (std::size_t i = 0; i + 1 < sequence.size() && sequence[i] != kSequenceEnd; ++i) {
      if (sequence[i] == 27 && sequence[i + 1] == '+') return PrinterFamily::kTwentyFourPin;
    }
  }
  return PrinterFamily::kNinePin;
}

std::optional<PrinterFamily> parse_printer_family(std::string_view word) {
  if (word == "9pin") return PrinterFamily::kNinePin;
  if (word == "24pin") return PrinterFamily::kTwentyFourPin;
  return std::nullopt;
}

}  // namespace qv::preview
