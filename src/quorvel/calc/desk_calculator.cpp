// The "Blank Calculation" window and the storing of its result.
#include "quorvel/calc/desk_calculator.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "quorvel/calc/evaluator.h"
#include "quorvel/calc/result_format.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kTop = 20, kBottom = 22, kLeft = 0, kRight = 79;
constexpr int kTitleColumn = 2;
constexpr int kLineRow = 21, kLineColumn = 2, kLineWidth = 77;
constexpr std::size_t kLineBufferSize = 1000;

// Edits the expression until it evaluates or Esc leaves the window; a line
// that does not evaluate is shown again as typed. The value of the last
// evaluation, also of a failed one; 0 when none ran.
double read_expression(Quorvel& q) {
  std::array<char, kLineBufferSize> line{};
  double value = 0;
  for (;;) {
    const uint16_t k = edit_line(q, kLineRow, kLineColumn, attr_normal(q), kLineWidth, ' ', attr_normal(q), line.data());
    if (k == key::kEsc) return value;
    const CalcResult r = calculate_text(line.data());
    value = r.value;
    if (!r.error) return value;
    show_message(q, msg::kCalcFormatError);
  }
}

void store_result(Quorvel& q, int blank, double value) {
  const records::BlankRecord& b = q.blanks[blank];
  const std::size_t length = static_cast<std::size_t>(std::max<int16_t>(b.length(), 0));
  const FormattedResult r = format_desk_result(value, length);
  char* to = q.copy.value(b.data_offset());
  std::memset(to, 0, length);
  std::memcpy(to, r.text.data(), std::min(r.text.size(), length));
  if (r.did_not_fit) show_message(q, msg::kCalcOverflow);
}

}  // namespace

void desk_calculator(Quorvel& q, int blank) {
  SavedRegion under = save_region(q, kTop, kLeft, kBottom, kRight, 0);
  if (!under) {
    show_message(q, msg::kNoMemory);
    return;
  }
  fill_window(q, kTop, kLeft, kBottom, kRight, attr_normal(q));
  draw_double_box(q, kTop, kLeft, kBottom, kRight, attr_frame(q));
  put_text(q, kTop, kTitleColumn, attr_title(q), "Blank Calculation");
  const double value = read_expression(q);
  restore_region(q, kTop, kLeft, kBottom, kRight, 0, std::move(under));
  store_result(q, blank, value);
}

}  // namespace qv
