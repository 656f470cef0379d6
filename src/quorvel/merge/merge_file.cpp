#include "quorvel/merge/merge_file.h"

#include <cstdio>

#include "platform/codepage/cp437.h"
#include "quorvel/merge/merge_line.h"

namespace qv {

namespace {

// A character of code page 437 takes at most three bytes of UTF-8, so a line
// with more raw bytes than this is too long in either encoding.
constexpr std::size_t kMaxRawLine = 3 * kMaxMergeLine;

// Whether every byte is printable ASCII: such a line reads the same in
// UTF-8 and code page 437, and most lines of most files are such lines.
// Bytes below 20h are glyphs of code page 437 that must go out as UTF-8, or
// a line feed in a value would end its line.
bool plain_ascii(const std::string& raw) {
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  return true;
}

}  // namespace

LineRead read_merge_file_line(std::FILE* f, MergeLine& line) {
  // Read into a fixed buffer: a line longer than it is refused whole, so
  // nothing of it need be kept, and a file of millions of characters is
  // not grown one character at a time.
  char buffer[kMaxRawLine + 2];
  std::size_t length = 0;
  bool too_long = false;
  // The program has one thread: the stream's lock need not be taken for
  // every character.
  int c = getc_unlocked(f);
  if (c == EOF) return LineRead::kEnd;
  line.ended_by_line_end = false;
  for (; c != EOF; c = getc_unlocked(f)) {
    if (c == '\n') {
      line.ended_by_line_end = true;
      break;
    }
    if (length < sizeof buffer) {
      buffer[length++] = static_cast<char>(c);
    } else {
      too_long = true;  // read on to the end of the line, keeping nothing
    }
  }
  std::string raw(buffer, length);
  while (!raw.empty() && raw.back() == '\r') raw.pop_back();
  if (too_long || raw.size() > kMaxRawLine) return LineRead::kTooLong;
  if (plain_ascii(raw)) {
    line.text = std::move(raw);
  } else {
    line.text = cp437::text_file_to_bytes(raw);
  }
  return line.text.size() > kMaxMergeLine ? LineRead::kTooLong : LineRead::kLine;
}

std::string disk_line(const std::string& cp437_line, bool cp437) {
  std::string out = cp437 || plain_ascii(cp437_line) ? cp437_line : cp437::bytes_to_utf8(cp437_line);
  out += "\r\n";
  return out;
}

}  // namespace qv
