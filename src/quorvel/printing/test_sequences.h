#pragma once
// Tests: control sequences set from their bytes.
#include <cstring>
#include <string_view>

#include "quorvel/printing/printer_state.h"

namespace qv::printing_test {

inline void set_sequence(PrinterConfig& c, int n, std::string_view bytes) {
  auto& s = c.sequences[static_cast<std::size_t>(n)];
  s.fill(kSequenceEnd);
  std::memcpy(s.data(), bytes.data(), bytes.size());
}

// One letter per sequence the printer switch and printing send, so streams
// read plainly in expectations: reset R, init I, spacing 6/C, pitch P/S.
inline void set_letter_sequences(PrinterConfig& c) {
  set_sequence(c, seq::kReset, "R");
  set_sequence(c, seq::kInit, "I");
  set_sequence(c, seq::kNormalSpacing, "6");
  set_sequence(c, seq::kCompressedSpacing, "C");
  set_sequence(c, seq::kNormalPitch, "P");
  set_sequence(c, seq::kCompressedPitch, "S");
}

}  // namespace qv::printing_test
