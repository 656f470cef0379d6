#include "kelix/host/shift_flags.h"

namespace kelix::host {

void ShiftFlags::on_key(const KeyEvent& e) {
  const bool down = e.type != KeyEventType::release;
  switch (e.code) {
    case modifier_keys::kLeftShift: left_shift_ = down; return;
    case modifier_keys::kRightShift: right_shift_ = down; return;
    case modifier_keys::kLeftCtrl: left_ctrl_ = down; return;
    case modifier_keys::kRightCtrl: right_ctrl_ = down; return;
    case modifier_keys::kLeftAlt: left_alt_ = down; return;
    case modifier_keys::kRightAlt: right_alt_ = down; return;
    default: break;
  }
  if (modifier_keys::is_modifier(e.code)) return;
  // Only the modifier keys themselves tell left from right; any other key's
  // modifiers say which are still held, which mends a release lost while the
  // window was out of focus.
  if (!(e.mods & kitty_mods::kShift)) left_shift_ = right_shift_ = false;
  if (!(e.mods & kitty_mods::kCtrl)) left_ctrl_ = right_ctrl_ = false;
  if (!(e.mods & kitty_mods::kAlt)) left_alt_ = right_alt_ = false;
}

uint16_t ShiftFlags::word() const {
  uint16_t w = 0;
  if (right_shift_) w |= 0x01;
  if (left_shift_) w |= 0x02;
  if (left_ctrl_ || right_ctrl_) w |= 0x04;
  if (left_alt_ || right_alt_) w |= 0x08;
  return w;
}

}  // namespace kelix::host
