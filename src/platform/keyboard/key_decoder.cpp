#include "platform/keyboard/key_decoder.h"

#include "platform/codepage/cp437.h"
#include "platform/codepage/utf8.h"
#include "platform/keyboard/escape_sequences.h"
#include "platform/keyboard/pc_keys.h"

namespace platform {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kDelByte = 0x7F;
constexpr uint8_t kBackspaceByte = 0x08;
// Longest parameter run kept for a control sequence; a longer one is still
// read to its end, then dropped.
constexpr std::size_t kMaxSequenceBody = 64;

enum class Mode : uint8_t {
  Ground,     // between keys
  Escape,     // after ESC
  Csi,        // after ESC [
  LinuxFn,    // after ESC [ [
  Ss3,        // after ESC O
  Dcs,        // after ESC P: a device control string (a terminal's answer)
  DcsEscape,  // ESC inside a device control string: its end, ESC \\, or a cut
  Utf8,       // inside a multi-byte character
};

bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_parameter_or_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

struct KeyDecoder::State {
  explicit State(uint8_t erase) : erase_char(erase) {}

  uint8_t erase_char;
  Mode mode = Mode::Ground;
  uint64_t deadline = 0;
  std::string body;  // parameters of a sequence, or the bytes of a character
  bool body_overflow = false;

  struct Output {
    std::deque<uint16_t>& keys;
    bool& kitty_supported;
    std::optional<int>& cursor_style;
  };

  void enter(Mode m) {
    mode = m;
    body.clear();
    body_overflow = false;
  }

  void add_to_body(uint8_t b) {
    if (body.size() < kMaxSequenceBody) body += static_cast<char>(b);
    else body_overflow = true;
  }

  void take(const escape_sequences::Meaning& meaning, Output& out) {
    if (meaning.kitty_answer) out.kitty_supported = true;
    if (meaning.cursor_style) out.cursor_style = meaning.cursor_style;
    if (meaning.key) out.keys.push_back(*meaning.key);
  }

  // A byte outside any sequence.
  void ground(uint8_t b, Output& out) {
    if (b == kEscByte) return enter(Mode::Escape);
    if (b == kDelByte || b == kBackspaceByte) {
      // The terminal's erase character is Backspace; the other one is what
      // Ctrl+Backspace (or Ctrl+H) sends.
      const uint8_t erase = erase_char == kBackspaceByte ? kBackspaceByte : kDelByte;
      out.keys.push_back(b == erase ? 8 : 127);
      return;
    }
    if (b == 0) return out.keys.push_back(pc_keys::kCtrlAt);
    if (b < 0x80) return out.keys.push_back(b);
    if (utf8::sequence_length(b) == 0) return;  // not UTF-8: dropped
    enter(Mode::Utf8);
    body += static_cast<char>(b);
  }

  void after_escape(uint8_t b, Output& out) {
    if (b == '[') return enter(Mode::Csi);
    if (b == 'O') return enter(Mode::Ss3);
    if (b == 'P') return enter(Mode::Dcs);
    if (b == kEscByte) {
      out.keys.push_back(pc_keys::kEsc);  // the first of two Esc presses
      return enter(Mode::Escape);
    }
    enter(Mode::Ground);
    const char c = static_cast<char>(b);
    if (auto code = pc_keys::alt_letter_code(c)) return out.keys.push_back(*code);
    // Esc 1 to Esc 9 and Esc 0 stand for F1-F10, for terminals that keep the
    // function keys for themselves.
    if (c >= '1' && c <= '9') return out.keys.push_back(pc_keys::named_code(pc_keys::function_key(c - '0'), {}));
    if (c == '0') return out.keys.push_back(pc_keys::named_code(pc_keys::Named::F10, {}));
    if (b == '\r') return out.keys.push_back(pc_keys::kAltEnter);
    if (b == kDelByte || b == kBackspaceByte) return out.keys.push_back(pc_keys::kAltBackspace);
    if (b < 0x20) {
      // Esc typed just before a control key: both count.
      out.keys.push_back(pc_keys::kEsc);
      return ground(b, out);
    }
    if (b >= 0x80) return ground(b, out);  // Alt with a non-ASCII character: the character
    // Alt with a symbol: the PC has no code for most of them; dropped.
  }

  void in_csi(uint8_t b, Output& out) {
    if (body.empty() && b == '[') return enter(Mode::LinuxFn);
    // rxvt ends Shift+key sequences with "$", which is otherwise an
    // intermediate byte.
    if (b == '$' && all_digits(body)) return finish_csi(static_cast<char>(b), out);
    if (is_parameter_or_intermediate(b)) return add_to_body(b);
    if (is_final_byte(b)) return finish_csi(static_cast<char>(b), out);
    // A control character or a non-ASCII byte breaks the sequence: what was
    // read of it is dropped and the byte starts afresh.
    enter(Mode::Ground);
    ground(b, out);
  }

  void finish_csi(char final_byte, Output& out) {
    if (!body_overflow) take(escape_sequences::decode_csi(body, final_byte), out);
    enter(Mode::Ground);
  }

  void in_linux_fn(uint8_t b, Output& out) {
    enter(Mode::Ground);
    if (is_final_byte(b)) return take(escape_sequences::decode_linux_function_key(static_cast<char>(b)), out);
    ground(b, out);
  }

  void in_ss3(uint8_t b, Output& out) {
    if ((b >= '0' && b <= '9') || b == ';') return add_to_body(b);
    if (is_final_byte(b)) {
      if (!body_overflow) take(escape_sequences::decode_ss3(body, static_cast<char>(b)), out);
      return enter(Mode::Ground);
    }
    // "ESC O" followed by something else was Alt+O.
    const bool bare = body.empty();
    enter(Mode::Ground);
    if (bare) out.keys.push_back(*pc_keys::alt_letter_code('O'));
    ground(b, out);
  }

  // "ESC P" starts a device control string, the form of a terminal's answer
  // to a status request, which goes on to "ESC \\". A terminal's answer starts
  // with a parameter byte; anything else after "ESC P" was Alt+Shift+P.
  void in_dcs(uint8_t b, Output& out) {
    if (b == kEscByte && !body.empty()) {
      mode = Mode::DcsEscape;
      return;
    }
    if (body.empty() && !is_parameter_or_intermediate(b)) {
      enter(Mode::Ground);
      out.keys.push_back(*pc_keys::alt_letter_code('P'));
      return ground(b, out);
    }
    if (b < 0x20) {
      // A control character cancels the string; the key it is counts.
      enter(Mode::Ground);
      return ground(b, out);
    }
    add_to_body(b);
  }

  void in_dcs_escape(uint8_t b, Output& out) {
    if (b == '\\') {
      if (!body_overflow) take(escape_sequences::decode_dcs(body), out);
      return enter(Mode::Ground);
    }
    // The string was cut short by an escape sequence: that one counts.
    enter(Mode::Escape);
    after_escape(b, out);
  }

  void in_utf8(uint8_t b, Output& out) {
    const auto lead = static_cast<uint8_t>(body[0]);
    if (!utf8::continuation_ok(lead, static_cast<int>(body.size()), b)) {
      enter(Mode::Ground);
      return ground(b, out);
    }
    body += static_cast<char>(b);
    if (body.size() < static_cast<std::size_t>(utf8::sequence_length(lead))) return;
    const auto byte = cp437::from_unicode(utf8::decode_sequence(body));
    enter(Mode::Ground);
    // Only the code page's own characters from 80h up: a typed glyph of the
    // control range must not act as the control key it shares a byte with.
    if (byte && *byte >= 0x80) out.keys.push_back(*byte);
  }

  void step(uint8_t b, Output& out) {
    switch (mode) {
      case Mode::Ground: return ground(b, out);
      case Mode::Escape: return after_escape(b, out);
      case Mode::Csi: return in_csi(b, out);
      case Mode::LinuxFn: return in_linux_fn(b, out);
      case Mode::Ss3: return in_ss3(b, out);
      case Mode::Dcs: return in_dcs(b, out);
      case Mode::DcsEscape: return in_dcs_escape(b, out);
      case Mode::Utf8: return in_utf8(b, out);
    }
  }

  // Nothing followed in time: a lone Esc is the Esc key, a lone "ESC O" or
  // "ESC P" is Alt+O or Alt+P, and anything else unfinished is dropped.
  void time_out(Output& out) {
    if (mode == Mode::Escape) out.keys.push_back(pc_keys::kEsc);
    if (mode == Mode::Ss3 && body.empty()) out.keys.push_back(*pc_keys::alt_letter_code('O'));
    if (mode == Mode::Dcs && body.empty()) out.keys.push_back(*pc_keys::alt_letter_code('P'));
    enter(Mode::Ground);
  }
};

KeyDecoder::KeyDecoder(uint8_t erase_char) : state_(new State(erase_char)) {}

KeyDecoder::~KeyDecoder() { delete state_; }

void KeyDecoder::feed(uint8_t byte, uint64_t now_ms) {
  tick(now_ms);
  State::Output out{keys_, kitty_supported_, cursor_style_};
  state_->step(byte, out);
  state_->deadline = state_->mode == Mode::Ground ? 0 : now_ms + kEscTimeoutMs;
}

void KeyDecoder::tick(uint64_t now_ms) {
  if (state_->mode == Mode::Ground || now_ms < state_->deadline) return;
  State::Output out{keys_, kitty_supported_, cursor_style_};
  state_->time_out(out);
  state_->deadline = 0;
}

uint64_t KeyDecoder::deadline_ms() const { return state_->mode == Mode::Ground ? 0 : state_->deadline; }

uint16_t KeyDecoder::pop_key() {
  if (keys_.empty()) return 0;
  const uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace platform
