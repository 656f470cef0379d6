#include "kelix/host/utf8_cleaner.h"

#include <algorithm>

namespace kelix::host {

namespace {

constexpr char kReplacement[] = "\xef\xbf\xbd";

}  // namespace

void Utf8Cleaner::replacement(std::string& out) {
  out.append(kReplacement);
  std::copy(kReplacement, kReplacement + 3, last_);
  last_length_ = 3;
}

void Utf8Cleaner::finish_character(std::string& out) {
  const auto b0 = static_cast<uint8_t>(partial_[0]);
  const auto b1 = static_cast<uint8_t>(partial_[1]);
  bool valid = true;
  if (need_ == 2 && b0 == 0xC2 && b1 < 0xA0) {
    have_ = need_ = 0;  // U+0080 to U+009F: a control character
    return;
  }
  if (need_ == 3 && ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))) valid = false;  // overlong, surrogate
  if (need_ == 4 && ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))) valid = false;  // overlong, too high
  if (valid) {
    out.append(partial_, static_cast<std::size_t>(need_));
    std::copy(partial_, partial_ + need_, last_);
    last_length_ = static_cast<std::size_t>(need_);
  } else {
    replacement(out);
  }
  have_ = need_ = 0;
}

void Utf8Cleaner::text_byte(uint8_t u, std::string& out) {
  if (need_ > 0) {
    if (u >= 0x80 && u < 0xC0) {
      partial_[have_++] = static_cast<char>(u);
      if (have_ == need_) finish_character(out);
      return;
    }
    replacement(out);  // cut short
    have_ = need_ = 0;
  }
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
    if (u >= 0x20 && u < 0x7F) {
      last_[0] = static_cast<char>(u);
      last_length_ = 1;
    }
    return;
  }
  if (u >= 0xC2 && u < 0xE0) need_ = 2;
  else if (u >= 0xE0 && u < 0xF0) need_ = 3;
  else if (u >= 0xF0 && u < 0xF5) need_ = 4;
  if (need_ == 0) {
    replacement(out);  // a stray continuation byte, or one that starts nothing
    return;
  }
  partial_[0] = static_cast<char>(u);
  have_ = 1;
}

void Utf8Cleaner::repeat(std::string& out) {
  // "ESC [ n b": the digits between the bracket and the final byte.
  const std::size_t bracket = sequence_.find('[');
  const std::string_view digits(sequence_.data() + bracket + 1, sequence_.size() - bracket - 2);
  std::size_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return;  // not a plain repeat: left out
    n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(c - '0'), kMaxRepeat);
  }
  if (n == 0) n = 1;
  for (std::size_t i = 0; i < n && last_length_ > 0; ++i) out.append(last_, last_length_);
}

void Utf8Cleaner::sequence_byte(uint8_t u, std::string& out) {
  if (state_ == State::escape) {
    if ((u < 0x20 && u != 0x18 && u != 0x1A && u != 0x1B) || u == 0x7F) {
      out.push_back(static_cast<char>(u));  // acted on or passed over, and the escape goes on
      return;
    }
    if (u == 0x1B) {
      escape_.assign(1, '\x1b');  // starts afresh; the first had no effect
      return;
    }
    if (u >= 0x80) {
      // The model would pass over it and go on with the escape: the escape
      // is left out instead, and the byte is text.
      state_ = State::text;
      return text_byte(u, out);
    }
    if (u >= 0x20 && u < 0x30 && escape_.size() < kMaxSequence) {
      escape_.push_back(static_cast<char>(u));  // an intermediate
      return;
    }
    if (u == '[') {
      // The model starts a control sequence here even after intermediates.
      state_ = State::csi;
      sequence_ = escape_ + "[";
      separators_ = 0;
      return;
    }
    state_ = State::text;
    out.append(escape_);
    return byte(u, out);
  }
  // In a control sequence.
  if (u < 0x20 && u != 0x18 && u != 0x1A && u != 0x1B) {
    out.push_back(static_cast<char>(u));
    return;
  }
  if (u >= 0x20 && u < 0x40) {
    if (u == ';' || u == ':') ++separators_;
    sequence_.push_back(static_cast<char>(u));
    if (sequence_.size() > kMaxSequence) separators_ = kMaxSeparators + 1;
    return;
  }
  state_ = State::text;
  if (u >= 0x40 && u < 0x7F) {
    sequence_.push_back(static_cast<char>(u));
    if (u == 'b') repeat(out);  // never handed on: see the header
    else if (separators_ <= kMaxSeparators) out.append(sequence_);
    sequence_.clear();
    return;
  }
  // ESC, CAN, SUB, DEL or a byte from 80h up: the sequence is cut short.
  sequence_.clear();
  if (u == 0x1B) {
    state_ = State::escape;
    escape_.assign(1, '\x1b');
    return;
  }
  text_byte(u, out);
}

void Utf8Cleaner::byte(uint8_t u, std::string& out) {
  if (state_ != State::text) {
    sequence_byte(u, out);
  } else if (u == 0x1B) {
    if (need_ > 0) {
      replacement(out);  // a character cut short
      have_ = need_ = 0;
    }
    state_ = State::escape;
    escape_.assign(1, '\x1b');
  } else {
    text_byte(u, out);
  }
}

void Utf8Cleaner::clean(std::string_view in, std::string& out) {
  for (char ch : in) byte(static_cast<uint8_t>(ch), out);
}

}  // namespace kelix::host
