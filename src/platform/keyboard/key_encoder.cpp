#include <string>

#include "platform/codepage/cp437.h"
#include "platform/keyboard/key_decoder.h"
#include "platform/keyboard/pc_keys.h"

namespace platform {

namespace {

using pc_keys::Named;

// How xterm sends each named key: a final letter ("ESC [ A", "ESC O P") or
// a number ("ESC [ 5 ~").
struct Form {
  char letter;  // 0 when the key is numbered
  int number;
};
constexpr Form kForms[pc_keys::kNamedCount] = {
    {'P', 0},  {'Q', 0},  {'R', 0},  {'S', 0},  {0, 15}, {0, 17}, {0, 18}, {0, 19},   // F1-F8
    {0, 20},   {0, 21},   {0, 23},   {0, 24},                                        // F9-F12
    {'H', 0},  {'A', 0},  {0, 5},    {'D', 0},  {'E', 0}, {'C', 0}, {'F', 0}, {'B', 0},  // Home-Down
    {0, 6},    {0, 2},    {0, 3},                                                    // PgDn, Ins, Del
};

bool is_function_key(Named k) { return k >= Named::F1 && k <= Named::F4; }

std::string named_sequence(Named key, pc_keys::Modifiers mods, bool application_cursor) {
  const Form& f = kForms[static_cast<int>(key)];
  const int m = pc_keys::modifier_param(mods);
  const std::string mod_text = std::to_string(m);
  if (f.letter == 0) return "\x1b[" + std::to_string(f.number) + (m > 1 ? ";" + mod_text : "") + "~";
  if (m > 1) return "\x1b[1;" + mod_text + f.letter;
  const bool ss3 = is_function_key(key) || application_cursor;
  return std::string(ss3 ? "\x1bO" : "\x1b[") + f.letter;
}

}  // namespace

std::string encode_key(uint16_t code, bool application_cursor) {
  if (code == 8) return "\x7f";    // the terminal's Backspace
  if (code == 127) return "\x08";  // Ctrl+Backspace
  if (code >= 1 && code < 0x80) return std::string(1, static_cast<char>(code));
  if (code >= 0x80 && code <= 0xFF) return cp437::to_utf8(static_cast<uint8_t>(code));
  switch (code) {
    case pc_keys::kCtrlAt: return std::string(1, '\0');
    case pc_keys::kShiftTab: return "\x1b[Z";
    case pc_keys::kAltEnter: return "\x1b\r";
    case pc_keys::kAltBackspace: return "\x1b\x7f";
    default: break;
  }
  if (const auto c = pc_keys::letter_of_alt_code(code)) return std::string("\x1b") + *c;
  if (const auto c = pc_keys::digit_of_alt_code(code)) return std::string("\x1b") + *c;
  if (const auto k = pc_keys::named_for_code(code)) return named_sequence(k->key, k->mods, application_cursor);
  return {};  // no key of an xterm sends it
}

}  // namespace platform
