// Type > Formatted and Type > Alignment: the copy's values printed into the
// boxes of the paper form, reached by counting lines and columns.
#include <cstring>

#include "quorvel/printing/print_value.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"

namespace qv {

namespace {

constexpr uint8_t kFormFeed = 12, kBlank = ' ';
constexpr uint16_t kUnplacedRow = 0xFFFF;
// Without a form length, a continuous form is taken to be 11 inches long.
constexpr int kNormalFormLines = 67, kCompressedFormLines = 265;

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

  send_top_margin(head);

  bool first = true;
  for (const records::BlankRecord& blank : used_blanks(q.blanks)) {
    if (esc_waiting(q)) return 27;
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
