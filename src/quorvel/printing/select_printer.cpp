// Printer > Printer: choosing a driver of list.ptr on the selection screen.
#include <string>

#include "quorvel/ui/message_numbers.h"
#include "quorvel/catalog/catalog.h"
#include "quorvel/printing/driver_list.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The mark covers columns 15 to 24, the full inside of the name box between its borders at 14 and
// 25.
constexpr int kNamesTop = 3, kNamesLeft = 14, kNamesRight = 25, kNameCol = 16, kMarkCol = 15, kMarkWidth = 10;
constexpr int kTextTop = 3, kTextLeft = 27, kTextBottom = 14, kTextRight = 77, kTextCol = 30;

int name_row(int entry) { return kNamesTop + 1 + entry; }

// The normal attribute goes down first, so redrawing an entry unmarked removes its old bar. The
// reverse attribute must come last, after put_text has coloured the name bright.
void draw_name(Quorvel& q, int entry, bool marked) {
  paint_attr(q, name_row(entry), kMarkCol, attr_normal(q), kMarkWidth);
  put_text(q, name_row(entry), kNameCol, attr_bright(q), q.print.drivers[static_cast<std::size_t>(entry)].name);
  if (marked) paint_attr(q, name_row(entry), kMarkCol, attr_reverse(q), kMarkWidth);
}

// The inside of the box is cleared first, or a shorter description would leave the last lines of a
// longer one standing.
void draw_description(Quorvel& q, int entry) {
  fill_window(q, kTextTop + 1, kTextLeft + 1, kTextBottom - 1, kTextRight - 1, attr_normal(q));
  const auto& lines = q.print.drivers[static_cast<std::size_t>(entry)].description;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    put_text(q, kTextTop + 1 + static_cast<int>(i), kTextCol, attr_normal(q), lines[i]);
  }
}

}  // namespace

int select_printer(Quorvel& q) {
  if (!read_driver_list(q)) return 0;
  const int count = static_cast<int>(q.print.drivers.size());

  fill_window(q, 2, 1, 20, 78, attr_normal(q));
  // With 3 drivers the names take rows 4 to 6 and the bottom border falls on row 7.
  draw_double_box(q, kNamesTop, kNamesLeft, count + 4, kNamesRight, attr_frame(q));
  draw_double_box(q, kTextTop, kTextLeft, kTextBottom, kTextRight, attr_frame(q));
  for (int i = 0; i < count; ++i) draw_name(q, i, false);
  show_prompt(q, msg::kSelectPrinter);

  int current = 0;
  int chosen = 0;
  draw_name(q, current, true);
  draw_description(q, current);
  for (;;) {
    const uint16_t k = read_key(q);
    if (k == key::kUp || k == key::kDown) {
      draw_name(q, current, false);
      // Adding count before the modulo keeps Up from going negative: with 5 drivers, Up on entry 0
      // gives (0 + 5 - 1) % 5 = 4, and Down on 4 gives 0.
      current = k == key::kUp ? (current + count - 1) % count : (current + 1) % count;
      draw_name(q, current, true);
      draw_description(q, current);
    } else if (k == key::kEnter) {
      // Drivers are numbered from 1, which leaves 0 to say that nothing was chosen or that the
      // load failed.
      if (load_printer_config(q, current + 1)) chosen = current + 1;
      break;
    } else if (k == key::kEsc) {
      break;
    }
  }
  clear_bottom_line(q);
  show_form_list(q);
  return chosen;
}

}  // namespace qv
