/*
 * Parses a key report such as ESC [97;5u into an event and writes events out again for a program,
 * either as the plain bytes of an ordinary terminal or in the key protocol. The parser gets the
 * body and the final byte already separated and returns nothing for a report it does not accept.
 * The encoder picks the form by the flags: 0 gives plain bytes, and the protocol form itself falls
 * back on them for ordinary text. No state is kept between calls.
 */
#include "kelix/host/key_event.h"

#include <vector>

#include "kelix/host/terminal_text.h"

namespace kelix::host {

namespace {

// Splits "a:b:c;d:e;f" into fields of sub-fields; empty sub-fields are 0.
// False when a character other than digits, ':' and ';' appears.
bool split_params(std::string_view body, std::vector<std::vector<uint32_t>>& out) {
  // One field with a single 0 is there from the start, so p[0][0] exists even for an empty body.
  // 97:65;5 becomes 97 and 65 in the first field and 5 in the second.
  out.assign(1, std::vector<uint32_t>(1, 0));
  for (char ch : body) {
    if (ch == ';') {
      out.emplace_back(1, 0);
    } else if (ch == ':') {
      out.back().push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      uint32_t& v = out.back().back();
      // Tested before the next digit is added, which keeps the product far inside 32 bits. The
      // result can still exceed 0x10FFFF by its last digit, so the parser checks ranges again
      // where they matter.
      if (v > 0x10FFFF) return false;
      v = v * 10 + static_cast<uint32_t>(ch - '0');
    } else {
      return false;
    }
  }
  return out.size() <= 3;
}

bool is_letter_final(char f) {
  return f == 'A' || f == 'B' || f == 'C' || f == 'D' || f == 'E' || f == 'F' || f == 'H' || f == 'P' || f == 'Q' ||
         f == 'S';
}

// Functional keys in the private use area (keypad, media, F13 and up).
bool is_private_use(uint32_t c) { return c >= 57344 && c <= 63743; }

constexpr uint32_t kEnter = 13, kTab = 9, kBackspace = 127, kEscape = 27;
constexpr uint32_t kKeypadFirstDigit = 57399, kKeypadLastDigit = 57408, kKeypadEnter = 57414;

uint32_t shifted_char(const KeyEvent& e) {
  if (e.shifted != 0) return e.shifted;
  if (e.code >= 'a' && e.code <= 'z') return e.code - 32;
  return e.code;
}

// The control character of Ctrl with `c`, as terminals send it.
std::optional<char> control_char(uint32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 1);
  switch (c) {
    case ' ': case '@': case '2': return '\0';
    case '[': case '3': return '\x1b';
    case '\\': case '4': return '\x1c';
    case ']': case '5': return '\x1d';
    case '^': case '6': return '\x1e';
    case '_': case '7': case '/': return '\x1f';
    case '8': case '?': return '\x7f';
    default: return std::nullopt;
  }
}

// The plain bytes of a terminal without the protocol.
std::string legacy_bytes(const KeyEvent& e, bool application_cursor) {
  if (e.type == KeyEventType::release || modifier_keys::is_modifier(e.code)) return {};
  // Only the three low modifier bits count here; the lock bits 64 and 128 would otherwise change
  // the bytes.
  const int m = e.mods & 7;
  const std::string alt = (m & kitty_mods::kAlt) ? "\x1b" : "";
  if (e.final_byte != 'u' && e.final_byte != '~') {
    const char f = e.final_byte;
    std::string s;
    // A modified key uses the long form with the modifier value plus 1: a value of 4 with A gives
    // ESC [1;5A.
    if (m != 0) {
      s = "\x1b[1;";
      append_number(s, static_cast<uint32_t>(m + 1));
      s.push_back(f);
    } else if (f == 'P' || f == 'Q' || f == 'S' || application_cursor) {
      s = std::string("\x1bO") + f;
    } else {
      s = std::string("\x1b[") + f;
    }
    return s;
  }
  if (e.final_byte == '~') {
    // F3 is "ESC O R" on terminals without the protocol.
    if (e.code == 13) return m ? "\x1b[1;" + std::to_string(m + 1) + "R" : std::string("\x1bOR");
    std::string s = "\x1b[";
    append_number(s, e.code);
    if (m != 0) {
      s.push_back(';');
      append_number(s, static_cast<uint32_t>(m + 1));
    }
    s.push_back('~');
    return s;
  }
  switch (e.code) {
    case kEnter: case kKeypadEnter: return alt + "\r";
    case kTab: return (m & kitty_mods::kShift) ? std::string("\x1b[Z") : alt + "\t";
    case kBackspace: return alt + ((m & kitty_mods::kCtrl) ? "\x08" : "\x7f");
    case kEscape: return alt + "\x1b";
    default: break;
  }
  if (m & kitty_mods::kCtrl) {
    // The base key comes first, so a layout with another alphabet still gives control characters:
    // code 1089 with base 99 sends byte 3. Without a match the key goes on as text.
    if (auto c = control_char(e.base != 0 ? e.base : e.code)) return alt + std::string(1, *c);
  }
  std::string s = alt;
  if (!e.text.empty()) {
    for (char32_t c : e.text) append_utf8(s, c);
    return s;
  }
  // Used when the event carries no text of its own: 57401 gives the digit 2.
  if (e.code >= kKeypadFirstDigit && e.code <= kKeypadLastDigit) {
    s.push_back(static_cast<char>('0' + (e.code - kKeypadFirstDigit)));
    return s;
  }
  if (is_private_use(e.code) || e.code < 32) return {};
  append_utf8(s, (m & kitty_mods::kShift) ? shifted_char(e) : e.code);
  return s;
}

// The event as the protocol with `flags` reports it.
std::string kitty_bytes(const KeyEvent& e, int flags) {
  using namespace kitty_flags;
  const bool all = (flags & kAllKeysAsEscapes) != 0;
  // An empty string means the program gets nothing for this event.
  if (e.type == KeyEventType::release && !(flags & kEventTypes)) return {};
  if (modifier_keys::is_modifier(e.code) && !all) return {};
  const int m = e.mods;
  // Without "all keys as escapes", text keys typed with at most Shift (and the
  // lock keys) stay plain text, and Enter, Tab and Backspace stay plain too.
  const bool plain_mods = (m & ~(kitty_mods::kShift | 64 | 128)) == 0;
  if (!all && e.final_byte == 'u') {
    if (e.type == KeyEventType::release) {
      if (e.code == kEnter || e.code == kTab || e.code == kBackspace) return {};
      if (plain_mods && !e.text.empty()) return {};
    }
    const bool unmodified = (m & ~(64 | 128)) == 0;
    if (unmodified && (e.code == kEnter || e.code == kTab || e.code == kBackspace)) return legacy_bytes(e, false);
    if (plain_mods && !e.text.empty()) return legacy_bytes(e, false);
  }
  const bool letter = e.final_byte != 'u' && e.final_byte != '~';
  const bool show_type = (flags & kEventTypes) && e.type != KeyEventType::press;
  const bool show_text = (flags & kAssociatedText) && all && !e.text.empty();
  std::string s = "\x1b[";
  if (letter) {
    // Without modifiers or an event type the number 1 is left out, as in ESC [A.
    if (m == 0 && !show_type) return s + e.final_byte;
    s.push_back('1');
  } else {
    append_number(s, e.code);
    if ((flags & kAlternateKeys) && (e.shifted != 0 || e.base != 0)) {
      s.push_back(':');
      // The place stays empty when there is no shifted key to report, so that the base key remains
      // third, as in 1089::99.
      if (e.shifted != 0 && (m & kitty_mods::kShift)) append_number(s, e.shifted);
      if (e.base != 0) {
        s.push_back(':');
        append_number(s, e.base);
      }
    }
  }
  if (m != 0 || show_type || show_text) {
    s.push_back(';');
    // Written as 1 when no modifier is held, so that the event type and the text keep their
    // places.
    append_number(s, static_cast<uint32_t>(m + 1));
    if (show_type) {
      s.push_back(':');
      append_number(s, static_cast<uint32_t>(e.type));
    }
  }
  if (show_text) {
    s.push_back(';');
    for (std::size_t i = 0; i < e.text.size(); ++i) {
      if (i > 0) s.push_back(':');
      append_number(s, static_cast<uint32_t>(e.text[i]));
    }
  }
  s.push_back(e.final_byte);
  return s;
}

}  // namespace

std::optional<KeyEvent> parse_key_event(std::string_view body, char final_byte) {
  if (final_byte != 'u' && final_byte != '~' && !is_letter_final(final_byte)) return std::nullopt;
  std::vector<std::vector<uint32_t>> p;
  if (!split_params(body, p)) return std::nullopt;
  KeyEvent e;
  e.final_byte = final_byte;
  e.code = p[0][0];
  // A bare ESC [A has no number; it is treated as 1, the one code accepted with a letter at the
  // end.
  if (is_letter_final(final_byte) && e.code == 0) e.code = 1;
  if (final_byte != 'u' && final_byte != '~' && e.code != 1) return std::nullopt;
  if (final_byte == '~' && e.code == 0) return std::nullopt;
  if (final_byte == 'u' && (e.code == 0 || e.code > 0x10FFFF)) return std::nullopt;
  if (p[0].size() > 1) e.shifted = p[0][1];
  if (p[0].size() > 2) e.base = p[0][2];
  if (p.size() > 1) {
    const uint32_t mod_param = p[1][0];
    if (mod_param > 256) return std::nullopt;
    // The report carries the modifier bits plus 1, so 5 means 4. A zero or empty parameter means
    // no modifiers.
    e.mods = mod_param == 0 ? 0 : static_cast<int>(mod_param) - 1;
    if (p[1].size() > 1) {
      const uint32_t t = p[1][1];
      // 0 and 1 leave the type at its initial value; numbers above 3 refuse the whole report.
      if (t == 2) e.type = KeyEventType::repeat;
      else if (t == 3) e.type = KeyEventType::release;
      else if (t > 3) return std::nullopt;
    }
  }
  if (p.size() > 2) {
    for (uint32_t c : p[2]) {
      // Unusable text values are dropped without refusing the event; an empty field arrives as a
      // single 0.
      if (c != 0 && c <= 0x10FFFF) e.text.push_back(static_cast<char32_t>(c));
    }
  }
  return e;
}

std::string encode_for_program(const KeyEvent& e, int flags, bool application_cursor) {
  if (flags == 0) return legacy_bytes(e, application_cursor);
  return kitty_bytes(e, flags);
}

}  // namespace kelix::host
