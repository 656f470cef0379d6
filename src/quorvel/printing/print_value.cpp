/*
 * Turns a blank's stored value into printer bytes, placed within the blank's length according to
 * its type. print_value reads the copy buffer through copy_value and sends each character with
 * Printhead::byte, which counts the column; new_line sets the column back, while control sequences
 * go out uncounted.
 */
#include "quorvel/printing/print_value.h"

#include <algorithm>
#include <cstring>

#include "quorvel/entry/date_value.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"

namespace qv {

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kBlank = ' ';
constexpr int kDateLength = 8;

void print_date(Printhead& head, const Quorvel& q, uint16_t offset) {
  char stored[kDateLength] = {};
  const std::string_view v = copy_value(q, offset, kDateLength);
  std::memcpy(stored, v.data(), v.size());
  bool ended = false;
  for (int i : kDateShownOrder) {
    // The first zero byte met in shown order blanks the rest of the date, so an empty or partial
    // date still takes its full width.
    ended = ended || stored[i] == 0;
    head.byte(ended ? kBlank : static_cast<uint8_t>(stored[i]));
  }
}

}  // namespace

void Printhead::byte(uint8_t b) {
  send_byte(q, b);
  ++column;
}

void Printhead::blanks(int n) {
  for (int i = 0; i < n; ++i) byte(kBlank);
}

void Printhead::new_line() {
  send_byte(q, kCr);
  send_byte(q, kLf);
  column = first_column;
}

void send_top_margin(Printhead& head) {
  const int top = head.q.printer.top_margin;
  for (int i = 0; i < (top < 0 ? -top : top); ++i) {
    if (top > 0) {
      head.new_line();
    } else {
      send_control(head.q, seq::kReverseLineFeed);
    }
  }
}

bool esc_waiting(Quorvel& q) { return q.machine.dos_key_waiting() && read_key(q) == key::kEsc; }

std::string_view copy_value(const Quorvel& q, uint16_t offset, int max) {
  // An offset past the buffer is refused before the subtraction below, which would otherwise wrap
  // to a huge room.
  if (offset >= kCopyBufferSize || max <= 0) return {};
  const char* p = q.copy.value(offset);
  const std::size_t room = static_cast<std::size_t>(kCopyBufferSize - offset);
  return std::string_view(p, strnlen(p, std::min(room, static_cast<std::size_t>(max))));
}

void print_value(Printhead& head, const Quorvel& q, const records::BlankRecord& blank, int mode, bool fill_justified) {
  const int length = blank.length();
  if (mode == 0) {
    for (int i = 0; i < length; ++i) head.byte('X');
    return;
  }
  const uint8_t type = blank.type();
  if (type == 'D') {
    print_date(head, q, blank.data_offset());
    return;
  }
  const std::string_view value = copy_value(q, blank.data_offset(), length);
  const int space = length - static_cast<int>(value.size());
  const bool justified = type == 'R' || type == 'N' || type == 'C';
  int before = 0;
  if (type == 'R' || type == 'N') before = space;
  // An odd remainder goes in front: length 10 with 3 characters leaves 7, so 4 blanks come before
  // and 3 after if filled.
  if (type == 'C') before = (space + 1) / 2;
  head.blanks(before);
  for (char c : value) head.byte(static_cast<uint8_t>(c));
  if (!justified || fill_justified) head.blanks(space - before);
}

}  // namespace qv
