// Type > Formatted and Type > Alignment: the copy's values printed into the
// boxes of the paper form, reached by counting lines and columns.
#include <cstring>

#include "quorvel/entry/date_value.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"

namespace qv {

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kFormFeed = 12, kBlank = ' ';
constexpr uint16_t kUnplacedRow = 0xFFFF;
constexpr int kDateLength = 8;
// Without a form length, a continuous form is taken to be 11 inches long.
constexpr int kNormalFormLines = 67, kCompressedFormLines = 265;

// The print position while one copy is printed.
struct Printhead {
  Quorvel& q;
  int line = 1;
  int column = 1;

  void byte(uint8_t b) {
    send_byte(q, b);
    ++column;
  }
  void blanks(int n) {
    for (int i = 0; i < n; ++i) byte(kBlank);
  }
  void new_line() {
    send_byte(q, kCr);
    send_byte(q, kLf);
    column = 1;
  }
};

// The value at `offset` of the copy buffer: at most `max` characters, never
// past the end of the buffer.
std::string_view copy_value(const Quorvel& q, uint16_t offset, int max) {
  if (offset >= kCopyBufferSize || max <= 0) return {};
  const char* p = q.copy.value(offset);
  const std::size_t room = static_cast<std::size_t>(kCopyBufferSize - offset);
  return std::string_view(p, strnlen(p, std::min(room, static_cast<std::size_t>(max))));
}

void print_date(Printhead& head, const Quorvel& q, uint16_t offset) {
  char stored[kDateLength] = {};
  const std::string_view v = copy_value(q, offset, kDateLength);
  std::memcpy(stored, v.data(), v.size());
  bool ended = false;
  for (int i : kDateShownOrder) {
    ended = ended || stored[i] == 0;
    head.byte(ended ? kBlank : static_cast<uint8_t>(stored[i]));
  }
}

void print_value(Printhead& head, const Quorvel& q, const records::BlankRecord& blank, int mode) {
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
  if (type == 'R' || type == 'N') head.blanks(space);
  if (type == 'C') head.blanks((space + 1) / 2);
  for (char c : value) head.byte(static_cast<uint8_t>(c));
  if (type != 'R' && type != 'N' && type != 'C') head.blanks(space);
}

// A continuous form ends where the next one begins. The top margin moved the
// paper before line 1 without being counted in the current line, so the
// margin counts here: every copy then takes exactly (form length - 1) lines
// and the next one starts at the same place of its own form.
void end_of_form(Printhead& head, const Quorvel& q) {
  const records::FormIndexRecord& form = q.index.record;
  if (form.feed_type() == 'C') {
    int last = form.form_length();
    if (last == 0) last = form.line_spacing() == 'C' ? kCompressedFormLines : kNormalFormLines;
    const int top_margin = q.printer.top_margin;
    while (head.line + top_margin < last) {
      head.new_line();
      ++head.line;
    }
    return;
  }
  head.new_line();
  send_byte(head.q, kFormFeed);
}

}  // namespace

int print_copy(Quorvel& q, int mode) {
  Printhead head{q};
  q.print.line = 1;
  q.print.column = 1;
  printer_switch(q, true);
  if (!q.print.printer_on) return -1;

  const records::FormIndexRecord& form = q.index.record;
  send_control(q, form.line_spacing() == 'C' ? seq::kCompressedSpacing : seq::kNormalSpacing);
  send_control(q, form.char_spacing() == 'C' ? seq::kCompressedPitch : seq::kNormalPitch);

  const int top = q.printer.top_margin;
  for (int i = 0; i < (top < 0 ? -top : top); ++i) {
    if (top > 0) {
      head.new_line();
    } else {
      send_control(q, seq::kReverseLineFeed);
    }
  }

  bool first = true;
  for (const records::BlankRecord& blank : used_blanks(q.blanks)) {
    if (q.machine.dos_key_waiting() && read_key(q) == key::kEsc) return 27;
    if (blank.row() == kUnplacedRow || blank.print_flag() == 'N') continue;
    const int row = blank.row();
    for (int n = row - head.line; n > 0; --n) head.new_line();
    if (row != head.line || first) {
      head.line = row;
      for (int n = 0; n < q.printer.left_margin; ++n) send_byte(q, kBlank);
      first = false;
    }
    head.blanks(blank.column() - head.column);
    head.column = blank.column();
    print_value(head, q, blank, mode);
    q.print.line = static_cast<int16_t>(head.line);
    q.print.column = static_cast<int16_t>(head.column);
  }

  end_of_form(head, q);
  q.print.line = static_cast<int16_t>(head.line);
  q.print.column = static_cast<int16_t>(head.column);
  return 0;
}

}  // namespace qv
