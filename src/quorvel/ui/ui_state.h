#pragma once
// State of the screen and keyboard toolkit: the screen configuration and its
// attributes, the keyboard state and the menu driver's run-time values.
#include <cstdint>

#include "platform/video/display.h"
#include "records/settings_block.h"

namespace qv {

struct ScreenState {
  records::ScreenConfig config = records::ScreenConfig::colour_defaults();
  uint8_t menu_attr_normal = 0x1F;
  uint8_t menu_attr_help = 0x71;
  bool monochrome_adapter = false;
  // The shape in force before the last set_cursor_shape: what callers restore.
  platform::CursorShape previous_shape{};
};

constexpr uint16_t kEndOfKeyList = 0xFFFF;

struct KeyboardState {
  uint16_t queued_key = 0;
  bool upper_case_mode = false;
  uint16_t last_key = 0;
  // The caller's extra exit keys for the field editors, ended by kEndOfKeyList;
  // nullptr for none.
  const uint16_t* exit_keys = nullptr;
  // read_char delivered the 0 of an extended key; the next byte is its scan code.
  bool scan_code_pending = false;
};

struct Quorvel;

struct MenuDriverState {
  int menu_current = 0;
  // What F1 in the menu bar calls with the highlighted entry: the help viewer,
  // which lives above this toolkit, so the program hands it in at start-up.
  // nullptr: F1 does nothing.
  void (*show_help)(Quorvel& q, int entry) = nullptr;
};

}  // namespace qv
