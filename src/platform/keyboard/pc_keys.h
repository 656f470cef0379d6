#pragma once
// The PC's extended key codes (scan code x 256) of the keys a terminal sends
// as escape sequences, by key and modifier, and the Alt-letter and Alt-digit
// codes. Shared by the decoder and the encoder so both read one table.
#include <cstdint>
#include <optional>

namespace platform::pc_keys {

enum class Named : uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Center, Right, End, Down, PgDn, Ins, Del,
};
constexpr int kNamedCount = static_cast<int>(Named::Del) + 1;

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The modifier parameter of xterm and kitty sequences: 1 + a bit mask
// (1 Shift, 2 Alt, 4 Ctrl; the others, Super and the lock keys, are ignored).
Modifiers modifiers_from_param(int param);
// The inverse, for the three modifiers the PC knows.
int modifier_param(Modifiers m);

// The PC code of `key` held with `m`. Alt wins over Ctrl, Ctrl over Shift,
// as on the PC keyboard; Shift changes only the function keys.
uint16_t named_code(Named key, Modifiers m);
// The key and plainest modifiers that give `code`, if any named key does.
struct NamedWithModifiers {
  Named key;
  Modifiers mods;
};
std::optional<NamedWithModifiers> named_for_code(uint16_t code);

constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kCtrlAt = 0x0300;  // Ctrl+2 / Ctrl+@, the NUL character
constexpr uint16_t kAltBackspace = 0x0E00;
constexpr uint16_t kAltEnter = 0x1C00;
constexpr uint16_t kCtrlTab = 0x9400;
constexpr uint16_t kAltTab = 0xA500;
constexpr uint16_t kEsc = 27;

// Alt with letter `c` (either case) / digit `c`; nothing for other characters.
std::optional<uint16_t> alt_letter_code(char c);
std::optional<uint16_t> alt_digit_code(char c);
// The lower-case letter / digit of an Alt-letter / Alt-digit code.
std::optional<char> letter_of_alt_code(uint16_t code);
std::optional<char> digit_of_alt_code(uint16_t code);

// F1 to F10 by number 1-10.
inline Named function_key(int n) { return static_cast<Named>(static_cast<int>(Named::F1) + n - 1); }

}  // namespace platform::pc_keys
