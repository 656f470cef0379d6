#include "kelix/host/output_skip.h"

#include <string>
#include <vector>

namespace kelix::host {

namespace {

// Follows UTF-8 characters one byte at a time: false when the byte breaks
// the encoding (a character cut short, a stray continuation byte, a byte
// that never starts one). `left` is the continuation bytes still due.
bool utf8_step(uint8_t u, int& left) {
  if (u >= 0x80 && u < 0xC0) {
    if (left == 0) return false;
    --left;
    return true;
  }
  if (left > 0) return false;
  if (u < 0x80) return true;
  if (u >= 0xC2 && u < 0xE0) left = 1;
  else if (u >= 0xE0 && u < 0xF0) left = 2;
  else if (u >= 0xF0 && u < 0xF5) left = 3;
  else return false;
  return true;
}

}  // namespace

void StreamPosition::feed(std::string_view bytes) {
  for (char ch : bytes) {
    const auto u = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::ground:
        if (!utf8_step(u, utf8_left_)) broken_utf8_ = true;
        if (u == 0x1B) state_ = State::escape;
        break;
      case State::escape:
        if (ch == '[') state_ = State::csi;
        else if (ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X') state_ = State::string;
        else if (u >= 0x30 && u <= 0x7E) state_ = State::ground;
        else if (u == 0x18 || u == 0x1A) state_ = State::ground;
        break;  // intermediates keep the escape open
      case State::csi:
        if (u >= 0x40 && u <= 0x7E) state_ = State::ground;
        else if (u == 0x18 || u == 0x1A) state_ = State::ground;
        else if (u == 0x1B) state_ = State::escape;
        break;
      case State::string:
        if (u == 0x07 || u == 0x18 || u == 0x1A) state_ = State::ground;
        else if (u == 0x1B) state_ = State::string_escape;
        break;
      case State::string_escape:
        state_ = ch == '\\' ? State::ground : (ch == '\x1b' ? State::string_escape : State::string);
        break;
    }
  }
}

OutputSkip find_output_skip(std::string_view chunk, int rows) {
  OutputSkip none;
  if (rows <= 0) return none;
  // Where each line feed of the run ends, and where each CR LF ends.
  std::vector<std::size_t> feeds, crlf_ends;
  // The run holds well-formed UTF-8 only, so the model's decoder is
  // between characters wherever the run is cut.
  int utf8_left = 0;
  // The last character written (what a repeat repeats): where it starts and
  // how long it is, for each point of the run.
  std::size_t char_start = 0, char_length = 0, last_start = 0, last_length = 0;
  std::vector<std::pair<std::size_t, std::size_t>> last_at_feed;  // at each line feed
  std::vector<std::pair<std::size_t, std::size_t>> sgrs;  // [from, to) of each SGR sequence
  std::size_t i = 0;
  while (i < chunk.size()) {
    const auto u = static_cast<unsigned char>(chunk[i]);
    if (!utf8_step(u, utf8_left)) break;
    if (u >= 0xC0) {
      char_start = i;
      char_length = static_cast<std::size_t>(utf8_left) + 1;
    }
    if (u >= 0x80 && utf8_left == 0) {
      // A whole character; C1 controls written in UTF-8 (C2 80 to C2 9F) show nothing.
      const bool control = char_length == 2 && static_cast<uint8_t>(chunk[char_start]) == 0xC2 && u < 0xA0;
      if (!control) {
        last_start = char_start;
        last_length = char_length;
      }
    } else if (u >= 0x20 && u < 0x7F) {
      last_start = i;
      last_length = 1;
    }
    if (u == '\n') {
      feeds.push_back(i + 1);
      last_at_feed.emplace_back(last_start, last_length);
      if (i > 0 && chunk[i - 1] == '\r') crlf_ends.push_back(i + 1);
      ++i;
    } else if (u == '\r' || u == '\t' || (u >= 0x20 && u != 0x7F)) {
      ++i;
    } else if (u == 0x1B && i + 1 < chunk.size() && chunk[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < chunk.size()) {
        const char c = chunk[j];
        if ((c >= '0' && c <= '9') || c == ';' || c == ':') ++j;
        else break;
      }
      if (j >= chunk.size() || chunk[j] != 'm') break;
      sgrs.emplace_back(i, j + 1);
      i = j + 1;
    } else {
      break;
    }
  }
  const std::size_t run_end = i;
  const std::size_t rows_needed = static_cast<std::size_t>(rows);
  if (feeds.size() < 2 * rows_needed) return none;
  // The last CR LF with at least `rows` line feeds after it in the run.
  const std::size_t latest_start = feeds[feeds.size() - rows_needed];
  std::size_t skip = 0;
  for (auto it = crlf_ends.rbegin(); it != crlf_ends.rend(); ++it) {
    if (*it < latest_start) {
      skip = *it;
      break;
    }
  }
  if (skip == 0 || skip > run_end) return none;
  std::size_t feeds_before = 0;
  while (feeds_before < feeds.size() && feeds[feeds_before] <= skip) ++feeds_before;
  if (feeds_before < rows_needed) return none;
  // The skip ends just after a line feed: the last character before it.
  const auto [kept_start, kept_length] = last_at_feed[feeds_before - 1];
  OutputSkip s;
  s.skipped = skip;
  for (const auto& [from, to] : sgrs) {
    if (to > skip) break;
    s.replacement.append(chunk.substr(from, to - from));
  }
  // The cursor to the start of the bottom row, where the run left it; what
  // the screen holds meanwhile is scrolled off by the kept lines.
  s.replacement += "\x1b[" + std::to_string(rows) + ";1H";
  // The last character written goes on being the one a repeat repeats: it is
  // written there too, and scrolled off with the rest.
  if (kept_length > 0) {
    s.replacement.append(chunk.substr(kept_start, kept_length));
    s.replacement.push_back('\r');
  }
  return s;
}

}  // namespace kelix::host
