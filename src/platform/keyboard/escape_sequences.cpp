#include "platform/keyboard/escape_sequences.h"

#include <array>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/keyboard/pc_keys.h"

namespace platform::escape_sequences {

namespace {

using pc_keys::Modifiers;
using pc_keys::Named;

// "ESC [ number ~" keys of xterm, VT220, the Linux console and rxvt. The
// first entry of a key is the one xterm sends.
struct NumberedKey {
  int number;
  Named key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {2, Named::Ins},  {3, Named::Del},  {5, Named::PgUp}, {6, Named::PgDn}, {1, Named::Home},
    {7, Named::Home}, {4, Named::End},  {8, Named::End},  {11, Named::F1},  {12, Named::F2},
    {13, Named::F3},  {14, Named::F4},  {15, Named::F5},  {17, Named::F6},  {18, Named::F7},
    {19, Named::F8},  {20, Named::F9},  {21, Named::F10}, {23, Named::F11}, {24, Named::F12},
};

// Keys named by the final letter of "ESC [ 1 ; mods letter" or "ESC O letter".
struct LetterKey {
  char letter;
  Named key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Named::Up},   {'B', Named::Down}, {'C', Named::Right}, {'D', Named::Left},
    {'E', Named::Center}, {'F', Named::End}, {'H', Named::Home}, {'P', Named::F1},
    {'Q', Named::F2},   {'R', Named::F3},   {'S', Named::F4},
};

// The application keypad's "ESC O letter" characters.
struct KeypadChar {
  char letter;
  uint8_t character;
};
constexpr KeypadChar kKeypadChars[] = {
    {'M', 13},  {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'},
    {'x', '8'}, {'y', '9'},
};

// rxvt's Ctrl+arrows "ESC O a" to "ESC O d" and Shift+arrows "ESC [ a" to "ESC [ d".
constexpr std::array<Named, 4> kRxvtArrows = {Named::Up, Named::Down, Named::Right, Named::Left};

// Functional keys of the kitty keyboard protocol that the PC has: the
// keypad, sent as code points of the private use area.
constexpr uint32_t kKittyKeypadZero = 57399;
struct KittyKeypad {
  uint32_t code;
  uint8_t character;
};
constexpr KittyKeypad kKittyKeypadChars[] = {
    {57409, '.'}, {57410, '/'}, {57411, '*'}, {57412, '-'}, {57413, '+'}, {57415, '='}, {57416, ','},
};
constexpr uint32_t kKittyKeypadEnter = 57414;
struct KittyNamed {
  uint32_t code;
  Named key;
};
constexpr KittyNamed kKittyKeypadKeys[] = {
    {57417, Named::Left}, {57418, Named::Right}, {57419, Named::Up},  {57420, Named::Down},
    {57421, Named::PgUp}, {57422, Named::PgDn},  {57423, Named::Home}, {57424, Named::End},
    {57425, Named::Ins},  {57426, Named::Del},   {57427, Named::Center},
};
constexpr int kKittyReleaseEvent = 3;

// Parameters "1;5", "97:65;3:1;97": numbers separated by ";", each with
// sub-parameters separated by ":". Absent numbers are -1.
class Params {
 public:
  static std::optional<Params> parse(std::string_view body) {
    Params p;
    p.values_.emplace_back(1, -1);
    for (char c : body) {
      if (c >= '0' && c <= '9') {
        int& v = p.values_.back().back();
        v = v < 0 ? c - '0' : (v > 99999999 ? v : v * 10 + (c - '0'));
      } else if (c == ';') {
        p.values_.emplace_back(1, -1);
      } else if (c == ':') {
        p.values_.back().push_back(-1);
      } else {
        return std::nullopt;  // intermediate bytes or a marker out of place
      }
    }
    return p;
  }
  int get(std::size_t index, std::size_t sub, int fallback) const {
    if (index >= values_.size() || sub >= values_[index].size()) return fallback;
    const int v = values_[index][sub];
    return v < 0 ? fallback : v;
  }
  std::size_t count() const { return values_.size(); }

 private:
  std::vector<std::vector<int>> values_;
};

Meaning key(uint16_t code) { return Meaning{.key = code}; }
Meaning named(Named k, Modifiers m) { return key(pc_keys::named_code(k, m)); }

std::optional<Named> numbered_key(int number) {
  for (const auto& k : kNumberedKeys) {
    if (k.number == number) return k.key;
  }
  return std::nullopt;
}

std::optional<Named> letter_key(char letter) {
  for (const auto& k : kLetterKeys) {
    if (k.letter == letter) return k.key;
  }
  return std::nullopt;
}

// A kitty "CSI code ; modifiers u" key.
Meaning kitty_key(const Params& p) {
  const int modifier_param = p.get(1, 0, 1);
  if (p.get(1, 1, 1) == kKittyReleaseEvent) return {};
  const Modifiers m = pc_keys::modifiers_from_param(modifier_param);
  uint32_t code = static_cast<uint32_t>(p.get(0, 0, 0));
  // The shifted key, when the terminal reports it, is what Shift made.
  const int shifted = p.get(0, 1, -1);
  if (m.shift && shifted > 0) code = static_cast<uint32_t>(shifted);

  switch (code) {
    case 27: return key(pc_keys::kEsc);
    case 13:
    case kKittyKeypadEnter: return key(m.alt ? pc_keys::kAltEnter : m.ctrl ? 10 : 13);
    case 9: return key(m.shift ? pc_keys::kShiftTab : m.alt ? pc_keys::kAltTab : m.ctrl ? pc_keys::kCtrlTab : 9);
    case 8:
    case 127: return key(m.alt ? pc_keys::kAltBackspace : m.ctrl ? 127 : 8);
    default: break;
  }
  if (code >= 'A' && code <= 'Z' && !m.shift) code += 'a' - 'A';
  if (code >= 'a' && code <= 'z') {
    const char c = static_cast<char>(code);
    if (m.alt) return key(*pc_keys::alt_letter_code(c));
    if (m.ctrl) return key(static_cast<uint16_t>(code - 'a' + 1));
    return key(static_cast<uint16_t>(m.shift ? code - 'a' + 'A' : code));
  }
  if (code >= 'A' && code <= 'Z') {
    const char c = static_cast<char>(code);
    if (m.alt) return key(*pc_keys::alt_letter_code(c));
    if (m.ctrl) return key(static_cast<uint16_t>(code - 'A' + 1));
    return key(static_cast<uint16_t>(code));
  }
  if (code >= '0' && code <= '9') {
    if (m.alt) return key(*pc_keys::alt_digit_code(static_cast<char>(code)));
    return key(static_cast<uint16_t>(code));
  }
  if (code >= kKittyKeypadZero && code < kKittyKeypadZero + 10) {
    return key(static_cast<uint16_t>('0' + (code - kKittyKeypadZero)));
  }
  for (const auto& k : kKittyKeypadChars) {
    if (k.code == code) return key(k.character);
  }
  for (const auto& k : kKittyKeypadKeys) {
    if (k.code == code) return named(k.key, m);
  }
  if (code >= 32 && code < 127) {
    // Ctrl with "@" to "_" gives the control character, as in legacy mode
    // (Ctrl+[ is Esc); other modifiers do not change a symbol.
    if (m.ctrl && code >= '@' && code <= '_') {
      return key(code == '@' ? pc_keys::kCtrlAt : static_cast<uint16_t>(code & 0x1F));
    }
    if (m.alt) return {};
    return key(static_cast<uint16_t>(code));
  }
  if (code >= 0x80 && code < 0xE000) {
    const auto byte = cp437::from_unicode(code);
    if (byte && *byte >= 0x80) return key(*byte);
  }
  return {};  // modifier and lock keys, F13 and up, media keys, ...
}

}  // namespace

Meaning decode_csi(std::string_view body, char final_byte) {
  if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
    const char marker = body[0];
    if (marker == '?' && final_byte == 'u') return Meaning{.kitty_answer = true};
    return {};  // device attributes and other answers, mouse reports
  }
  const auto params = Params::parse(body);
  if (!params) return {};
  const Params& p = *params;

  if (final_byte == 'u') return kitty_key(p);
  if (final_byte == 'Z') return key(pc_keys::kShiftTab);

  const Modifiers m = pc_keys::modifiers_from_param(p.get(1, 0, 1));
  if (p.get(1, 1, 1) == kKittyReleaseEvent) return {};
  if (final_byte == '~' || final_byte == '^' || final_byte == '$') {
    const auto k = numbered_key(p.get(0, 0, -1));
    if (!k) return {};
    if (final_byte == '^') return named(*k, {.ctrl = true});   // rxvt
    if (final_byte == '$') return named(*k, {.shift = true});  // rxvt
    return named(*k, m);
  }
  if (final_byte >= 'a' && final_byte <= 'd' && body.empty()) {
    return named(kRxvtArrows[final_byte - 'a'], {.shift = true});
  }
  if (const auto k = letter_key(final_byte)) {
    if (p.get(0, 0, 1) != 1) return {};  // "ESC [ 6 ; 1 R" and the like: a cursor report
    return named(*k, m);
  }
  return {};
}

Meaning decode_ss3(std::string_view body, char final_byte) {
  const auto params = Params::parse(body);
  if (!params) return {};
  // Either "ESC O 1 ; 5 P" or the older "ESC O 5 P".
  const int modifier = params->count() > 1 ? params->get(1, 0, 1) : params->get(0, 0, 1);
  const Modifiers m = pc_keys::modifiers_from_param(modifier);
  if (const auto k = letter_key(final_byte)) return named(*k, m);
  if (final_byte >= 'a' && final_byte <= 'd') return named(kRxvtArrows[final_byte - 'a'], {.ctrl = true});
  for (const auto& k : kKeypadChars) {
    if (k.letter == final_byte) return key(k.character);
  }
  return {};
}

Meaning decode_dcs(std::string_view body) {
  // "1 $ r Ps SP q": the request was valid and the cursor style is Ps. Older
  // xterms flag a valid answer with 0, so the flag is not trusted: a refused
  // request has no "Ps SP q" to read.
  constexpr std::string_view kAnswer = "$r";
  constexpr std::string_view kCursorStyle = " q";
  if (body.size() < 1 + kAnswer.size() || (body[0] != '0' && body[0] != '1')) return {};
  if (body.substr(1, kAnswer.size()) != kAnswer) return {};
  std::string_view value = body.substr(1 + kAnswer.size());
  if (value.size() < kCursorStyle.size() + 1 || value.substr(value.size() - kCursorStyle.size()) != kCursorStyle) {
    return {};
  }
  value.remove_suffix(kCursorStyle.size());
  if (value.size() > 2) return {};
  int style = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return {};
    style = style * 10 + (c - '0');
  }
  return Meaning{.cursor_style = style};
}

Meaning decode_linux_function_key(char letter) {
  if (letter >= 'A' && letter <= 'E') return named(pc_keys::function_key(letter - 'A' + 1), {});
  return {};
}

}  // namespace platform::escape_sequences
