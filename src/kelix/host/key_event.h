#pragma once
// One key event as the kitty keyboard protocol reports it:
//   CSI code[:shifted[:base]] ; modifiers[:event] ; text u
// and the same fields on the functional keys' "CSI 1;m A" and "CSI n;m ~".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelix::host {

namespace kitty_flags {
constexpr int kDisambiguate = 1, kEventTypes = 2, kAlternateKeys = 4, kAllKeysAsEscapes = 8, kAssociatedText = 16;
constexpr int kAll = 31;
}  // namespace kitty_flags

namespace kitty_mods {
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
}

enum class KeyEventType : uint8_t { press = 1, repeat = 2, release = 3 };

struct KeyEvent {
  uint32_t code = 0;     // the key's unshifted code point, or its functional number
  uint32_t shifted = 0;  // 0: not reported
  uint32_t base = 0;     // 0: not reported
  int mods = 0;          // the bits of the modifier parameter minus one
  KeyEventType type = KeyEventType::press;
  std::u32string text;
  char final_byte = 'u';  // 'u', '~', or the letter of a cursor or function key
  bool operator==(const KeyEvent&) const = default;
};

// The event of a complete "ESC [ body final" sequence, when it is a key of
// the kitty protocol (a final of u, ~, A-D, E, F, H, P, Q, S).
std::optional<KeyEvent> parse_key_event(std::string_view body, char final_byte);

// The modifier keys' own codes.
namespace modifier_keys {
constexpr uint32_t kLeftShift = 57441, kLeftCtrl = 57442, kLeftAlt = 57443, kRightShift = 57447,
                   kRightCtrl = 57448, kRightAlt = 57449;
// Any modifier or lock key (Caps Lock to Num Lock, and the twelve modifiers).
inline bool is_modifier(uint32_t code) { return (code >= 57358 && code <= 57363) || (code >= 57441 && code <= 57452); }
}  // namespace modifier_keys

// The bytes a program that asked for kitty flags `flags` gets for `e`
// (flags 0: the plain bytes of a terminal without the protocol);
// `application_cursor`: it set the cursor keys to application mode.
std::string encode_for_program(const KeyEvent& e, int flags, bool application_cursor);

}  // namespace kelix::host
