#pragma once
// Tests: setting one control sequence from its bytes.
#include <cstring>
#include <string_view>

#include "quorvel/printing/printer_state.h"

namespace qv::printing_test {

inline void set_sequence(PrinterConfig& c, int n, std::string_view bytes) {
  auto& s = c.sequences[static_cast<std::size_t>(n)];
  s.fill(kSequenceEnd);
  std::memcpy(s.data(), bytes.data(), bytes.size());
}

}  // namespace qv::printing_test
