#pragma once
// The printer configuration and the printer's run-time state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/settings_block.h"

namespace qv {

constexpr uint8_t kSequenceEnd = 0xFE;
constexpr int kSequenceCount = 11;
constexpr int kMaxSequenceBytes = 9;

// Control sequence numbers.
namespace seq {
constexpr int kLineFeed = 0, kReverseLineFeed = 1, kHeadRight = 2, kHeadLeft = 3, kNormalSpacing = 4,
              kCompressedSpacing = 5, kNormalPitch = 6, kCompressedPitch = 7, kUnused = 8, kReset = 9,
              kInit = 10;
}

struct PrinterConfig {
  // Each sequence is at most 9 bytes followed by the terminator FEh.
  std::array<std::array<uint8_t, kMaxSequenceBytes + 1>, kSequenceCount> sequences = empty_sequences();
  char cr_flag = 'N';
  int16_t top_margin = 0;
  int16_t left_margin = 0;
  int16_t port = 1;
  std::string printer_name = "EPSON";

  static std::array<std::array<uint8_t, kMaxSequenceBytes + 1>, kSequenceCount> empty_sequences() {
    std::array<std::array<uint8_t, kMaxSequenceBytes + 1>, kSequenceCount> s{};
    for (auto& one : s) one.fill(kSequenceEnd);
    return s;
  }
  bool sequence_empty(int n) const { return sequences[static_cast<std::size_t>(n)][0] == kSequenceEnd; }
};

struct DriverEntry {
  std::string name;                      // file name without ".DRV", at most 8 characters
  std::vector<std::string> description;  // at most 10 lines of at most 44 characters
};

struct PrinterState {
  bool printer_on = false;
  std::vector<DriverEntry> drivers;      // read from list.ptr, at most 18
  int16_t line = 1;                      // print position while printing
  int16_t column = 1;
};

}  // namespace qv
