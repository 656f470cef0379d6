// Printing a copy through the custom entry screen onto plain paper: the
// screen's text line by line, each placed blank's value where the screen
// shows it.
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/custom_screen_state.h"
#include "quorvel/printing/print_value.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr int kNormalPageLines = 66, kCompressedPageLines = 264;

// Writes the screen's text; the left margin goes before the first byte of
// every line that prints anything.
struct ScreenPrinter {
  Printhead head;
  const ScreenImage& image;
  int left_margin = 0;
  bool margin_sent = false;

  void margin() {
    if (margin_sent) return;
    margin_sent = true;
    for (int n = 0; n < left_margin; ++n) send_byte(head.q, kBlank);
  }
  // Control characters would move the paper or switch the printer's modes:
  // they print as blanks.
  void text(int upto) {
    if (head.column >= upto) return;
    margin();
    for (int c = head.column; c < upto; ++c) {
      const uint8_t ch = image.ch(head.line, c);
      head.byte(ch < 0x20 ? kBlank : ch);
    }
  }
  void rest_of_line() {
    if (head.line < kScreenImageRows) {
      int last = kScreenImageCols;
      while (last > head.column && image.ch(head.line, last - 1) == ' ') --last;
      text(last);
    }
    head.new_line();
    ++head.line;
    margin_sent = false;
  }
};

// The placed blanks by screen row, then column (table order among equals);
// the blank table itself keeps its order.
std::vector<int> blanks_in_screen_order(const Quorvel& q) {
  std::vector<int> order;
  for (int i : used_blank_positions(q.blanks)) {
    if (q.blanks[i].on_custom_screen() != 0) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&q](int a, int b) {
    const records::BlankRecord &x = q.blanks[a], &y = q.blanks[b];
    if (x.screen_row() != y.screen_row()) return x.screen_row() < y.screen_row();
    return x.screen_col() < y.screen_col();
  });
  return order;
}

int last_line(const Quorvel& q) {
  const records::FormIndexRecord& form = q.index.record;
  if (form.feed_type() == 'C' && form.form_length() > 0) return form.form_length();
  return form.line_spacing() == 'C' ? kCompressedPageLines : kNormalPageLines;
}

}  // namespace

std::optional<CustomPrintJob> prepare_custom_print(Quorvel& q) {
  CustomPrintJob job;
  job.order = blanks_in_screen_order(q);
  if (job.order.empty()) {
    show_message(q, msg::kNoCustomBlanks);
    return std::nullopt;
  }
  // The stored screen is printed; the one in memory (perhaps being edited)
  // is left alone.
  job.stored = std::make_unique<CustomScreenState>();
  read_custom_screen_into(q, custom_screen_file_name(q.shell.data_dir, q.index.current_form_name()), *job.stored);
  return job;
}

int print_custom_copy(Quorvel& q, int mode, const CustomPrintJob& job) {
  printer_switch(q, true);
  if (!q.print.printer_on) return -1;

  ScreenPrinter out{Printhead{q, 0, 0, 0}, job.stored->image, q.printer.left_margin};
  send_top_margin(out.head);
  for (int i : job.order) {
    if (esc_waiting(q)) return 27;
    const records::BlankRecord& b = q.blanks[i];
    while (out.head.line < b.screen_row()) out.rest_of_line();
    out.text(b.screen_col());
    out.margin();
    out.head.column = b.screen_col();
    print_value(out.head, q, b, mode, true);
    q.print.line = static_cast<int16_t>(out.head.line);
    q.print.column = static_cast<int16_t>(out.head.column);
  }
  const int end = last_line(q);
  while (out.head.line < end) out.rest_of_line();
  q.print.line = static_cast<int16_t>(out.head.line);
  q.print.column = static_cast<int16_t>(out.head.column);
  return 0;
}

int print_custom(Quorvel& q, int mode) {
  const std::optional<CustomPrintJob> job = prepare_custom_print(q);
  return job ? print_custom_copy(q, mode, *job) : -1;
}

}  // namespace qv
