// The start of every data entry, and the choice of entry screen.
#include "quorvel/calc/calc.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"

namespace qv {

namespace {

constexpr int16_t kCopyMenu = 8;
constexpr int16_t kResumeEntry = 101;

// Duplicates take their sources' values and calculations are recomputed,
// without drawing, so the copy is consistent before it is shown.
void bring_values_up_to_date(Quorvel& q) {
  if (!q.entry.auto_transfer || q.entry.pattern_entry) return;
  for (int i : used_blank_positions(q.blanks)) {
    if (q.blanks[i].origin() == 'D') copy_duplicate(q, i);
  }
  run_all_calculations(q);
}

}  // namespace

uint16_t run_entry(Quorvel& q) {
  bring_values_up_to_date(q);
  q.shell.start_menu = kCopyMenu;
  q.shell.pending_command = kResumeEntry;
  if (custom_screen_in_use(q)) return custom_entry(q);
  return list_entry(q);
}

}  // namespace qv
