#pragma once
// Shortens a long run of scrolling output before it reaches the screen
// model, with the same resulting screen. A model that scrolls moves every
// cell of the screen for each line, so a program printing megabytes would
// cost far more than the terminal it runs on; yet once a run has scrolled
// a whole screen of lines past, what came before it is off the screen.
//
// It applies only where the outcome is certain: the stream is between
// sequences and characters, the scrolling region is the whole screen, and
// the run holds only well-formed UTF-8 text, CR, LF, TAB and SGR sequences (the rendition is
// all the state it changes). The run's lines before its last `rows` lines,
// provided they are at least `rows` too (so the cursor is at the bottom
// when the kept part starts), become their SGR sequences, a move to the
// start of the bottom row and the last character they wrote (which a repeat
// repeats), written there and returned from.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelix::host {

// Follows where the stream is: between sequences, or inside an escape
// sequence, a control string (OSC, DCS, ...) or a UTF-8 character. Once the
// stream has broken the UTF-8 encoding, the screen model's decoder is in a
// state only the whole stream tells, and the stream is never shortened again.
class StreamPosition {
 public:
  void feed(std::string_view bytes);
  bool between_sequences() const { return state_ == State::ground && utf8_left_ == 0 && !broken_utf8_; }

 private:
  enum class State : uint8_t { ground, escape, csi, string, string_escape };
  State state_ = State::ground;
  int utf8_left_ = 0;
  bool broken_utf8_ = false;
};

struct OutputSkip {
  std::size_t skipped = 0;  // the chunk's bytes [0, skipped) are replaced
  std::string replacement;
};

// The skip for `chunk`, or skipped == 0 when none applies. The caller
// vouches for the stream position and the scrolling region.
OutputSkip find_output_skip(std::string_view chunk, int rows);

}  // namespace kelix::host
