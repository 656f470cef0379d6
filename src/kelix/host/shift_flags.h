#pragma once
// The low byte of the BIOS keyboard shift-flags word (0x01 right Shift, 0x02
// left Shift, 0x04 Ctrl, 0x08 Alt), kept from the kitty keyboard protocol's
// press and release events of the modifier keys, and the hot key test.
#include <cstdint>

#include "kelix/host/key_event.h"

namespace kelix::host {

class ShiftFlags {
 public:
  void on_key(const KeyEvent& e);
  uint16_t word() const;

 private:
  bool right_shift_ = false, left_shift_ = false, left_ctrl_ = false, right_ctrl_ = false, left_alt_ = false,
       right_alt_ = false;
};

// The hot key is down when the flags masked with the mask equal the mask; a
// mask of 0 would always be down and counts as the initial 000Ah.
constexpr uint16_t kDefaultHotKeyMask = 0x000A;
inline bool hot_key_down(uint16_t flags, uint16_t mask) {
  if (mask == 0) mask = kDefaultHotKeyMask;
  return (flags & mask) == mask;
}

}  // namespace kelix::host
