#pragma once
// Hands the screen model only well-formed UTF-8. libvterm's decoder carries
// a character cut short across controls and escape sequences and finishes it
// with a later byte, and loops for ever on a repeat (REP) of a C1 control
// character written in UTF-8; so a broken or overlong character becomes
// U+FFFD, a C1 control character (it shows nothing) is left out, and a
// character split between two writes is held until it is whole. Every byte
// from 80h up counts, also inside escape sequences and control strings (a
// title in UTF-8 passes unchanged): where such a sequence ends is the
// model's own reading, which a malformed one makes uncertain.
//
// libvterm also overruns its memory on a control sequence of more than 16
// parameters: such a sequence (and one cut short by a byte from 80h up, or
// longer than any real one) is left out whole. Controls inside a sequence
// are handed on where they stand, as the model acts on them there.
//
// A repeat (REP, "ESC [ n b") becomes the last character written, n times
// (at most 4096): libvterm loops for ever repeating a character of no width.
// Before any character it does nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelix::host {

class Utf8Cleaner {
 public:
  // Appends the cleaned bytes of `in` to `out`.
  void clean(std::string_view in, std::string& out);

 private:
  void byte(uint8_t u, std::string& out);
  void replacement(std::string& out);
  void repeat(std::string& out);
  void text_byte(uint8_t u, std::string& out);
  void finish_character(std::string& out);
  void sequence_byte(uint8_t u, std::string& out);
  static constexpr int kMaxSeparators = 15;
  static constexpr std::size_t kMaxSequence = 256;
  static constexpr std::size_t kMaxRepeat = 4096;
  char last_[4] = {};  // the last character written, which a repeat repeats
  std::size_t last_length_ = 0;
  enum class State : uint8_t { text, escape, csi };
  State state_ = State::text;
  std::string escape_;    // the escape so far: ESC and its intermediates
  std::string sequence_;  // the control sequence so far, from ESC [
  int separators_ = 0;
  char partial_[4] = {};
  int have_ = 0;  // bytes of the character held
  int need_ = 0;  // its length
};

}  // namespace kelix::host
