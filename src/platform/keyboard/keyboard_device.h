#pragma once
// The keyboard as the program sees it: a queue of 16-bit PC key codes
// (ordinary keys as their character 1-255, extended keys as scan code x 256).
#include <cstdint>

namespace platform {

class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
  // True when a key is in the buffer. Never blocks (DOS function 0Bh).
  virtual bool key_waiting() = 0;
  // Takes the next key from the buffer, waiting for one when it is empty.
  virtual uint16_t wait_key() = 0;
};

}  // namespace platform
