#pragma once
// Terminal bytes -> 16-bit PC key codes. Byte-fed and told the time, so a lone
// Esc is told from the start of an escape sequence by a time-out and the
// decoder can be tested without a terminal.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace platform {

class KeyDecoder {
 public:
  // How long an Esc (or an unfinished sequence) waits for the bytes that may
  // follow it before it counts as typed on its own.
  static constexpr uint64_t kEscTimeoutMs = 40;

  // `erase_char` is the terminal's VERASE character (normally 7Fh): it becomes
  // Backspace (8) and the other of 7Fh and 08h becomes code 127.
  explicit KeyDecoder(uint8_t erase_char = 0x7F);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  void feed(uint8_t byte, uint64_t now_ms);
  // Completes what waits for the time-out once `now_ms` has passed it.
  void tick(uint64_t now_ms);
  // The time at which tick() must be called, or 0 when nothing waits.
  uint64_t deadline_ms() const;

  bool has_key() const { return !keys_.empty(); }
  // The oldest decoded key, or 0 when there is none.
  uint16_t pop_key();

  // True once the terminal answered the kitty keyboard protocol probe.
  bool kitty_supported() const { return kitty_supported_; }
  // The cursor style (DECSCUSR number) the terminal reported when asked, if
  // it answered.
  std::optional<int> cursor_style_reported() const { return cursor_style_; }

 private:
  struct State;
  State* state_;
  std::deque<uint16_t> keys_;
  bool kitty_supported_ = false;
  std::optional<int> cursor_style_;
  friend struct KeyDecoderAccess;
};

// The bytes an xterm-compatible terminal sends for PC key `code` (used by a
// program that hosts another one in a pseudo-terminal); empty for a code no
// terminal key sends. `application_cursor`: the hosted program switched the
// cursor keys to application mode ("ESC O A" instead of "ESC [ A").
std::string encode_key(uint16_t code, bool application_cursor = false);

}  // namespace platform
