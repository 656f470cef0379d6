#pragma once
// The hot keys quorvel offers: a name of at most 16 characters and the
// shift-state mask the resident tests (0x01 right Shift, 0x02 left Shift,
// 0x04 Ctrl, 0x08 Alt).
#include <cstdint>

namespace qv {

struct HotKeyEntry {
  const char* name;
  uint16_t mask;
};

inline constexpr HotKeyEntry kHotKeys[6] = {
    {"ALT_CTL", 0x000C},        {"ALT_LEFT_SHIFT", 0x000A},  {"ALT_RIGHT_SHIFT", 0x0009},
    {"CTL_LEFT_SHIFT", 0x0006}, {"CTL_RIGHT_SHIFT", 0x0005}, {"LEFT_RIGHT_SHIFT", 0x0003},
};

// The table entry's name field: 17 bytes, NUL-padded.
inline constexpr int kHotKeyNameField = 17;

}  // namespace qv
