#pragma once
// The keyboard of a person at a terminal: bytes from the terminal, decoded
// into PC key codes. While it waits it also serves the front end's signals
// (resize, return from a stop, terminate), which arrive through a self-pipe.
#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/keyboard/key_decoder.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/video/tty_front_end.h"

namespace platform {

class TerminalKeyboard final : public KeyboardDevice {
 public:
  // `front_end` must outlive the keyboard (the Machine destroys it last).
  TerminalKeyboard(int in_fd, TtyFrontEnd& front_end);

  bool key_waiting() override;
  uint16_t wait_key() override;

 private:
  // Waits up to `timeout_ms` (-1: no limit) for bytes or signals and takes
  // what has arrived; never blocks with 0.
  void pump(int timeout_ms);
  void read_available();
  void discard_keys_while_too_small();
  int decoder_timeout_ms();

  SystemClock clock_;
  int in_fd_;
  TtyFrontEnd& front_end_;
  KeyDecoder decoder_;
  bool kitty_enabled_ = false;
  bool cursor_style_passed_ = false;
};

}  // namespace platform
