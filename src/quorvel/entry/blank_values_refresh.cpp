// Propagating a changed value: link resolution, duplicates, calculations.
#include "quorvel/calc/calc.h"
#include "quorvel/entry/entry.h"
#include "quorvel/links/links.h"
#include "quorvel/links/value_copy.h"
#include "quorvel/program.h"

namespace qv {

namespace {

// The callback redraws a blank by its table position, through whichever screen is active.
void recompute_calculations(Quorvel& q) {
  run_all_calculations(q, [&q](int blank) { redraw_blank(q, blank); });
}

}  // namespace

// When the source id is not in the table, the duplicate keeps its value and false tells the caller
// that no redraw is needed.
bool copy_duplicate(Quorvel& q, int blank) {
  const records::BlankRecord& dup = q.blanks[blank];
  const int source = find_by_id(q.blanks, dup.target_ref());
  if (source < 0) return false;
  const records::BlankRecord& src = q.blanks[source];
  copy_blank_value(q.copy.value(dup.data_offset()), dup.length(), q.copy.value(src.data_offset()), src.length());
  return true;
}

void refresh_dependents(Quorvel& q, int blank, bool number_accepted) {
  // Taken by value, so the origin and id compared below do not depend on what resolve_link does to
  // the table.
  const records::BlankRecord changed = q.blanks[blank];
  const bool is_link = changed.origin() == 'L';
  if (is_link) {
    resolve_link(q, blank);
    for (int i : used_blank_positions(q.blanks)) {
      const records::BlankRecord& b = q.blanks[i];
      if (b.origin() == 'P' && b.source_ref() == changed.blank_id()) redraw_blank(q, i);
    }
    redraw_blank(q, blank);
  }

  // Duplicates are copied after the link is resolved and before the calculations run, so both
  // steps see the new values.
  for (int i : used_blank_positions(q.blanks)) {
    if (q.blanks[i].origin() == 'D' && copy_duplicate(q, i)) redraw_blank(q, i);
  }

  // The custom screen always calculates once, and a second time after a link or an accepted
  // number; the list screen calculates once, and only in those two cases.
  const bool recompute_again = is_link || number_accepted;
  if (q.entry.custom_screen_active) {
    recompute_calculations(q);
    if (recompute_again) recompute_calculations(q);
  } else if (recompute_again) {
    recompute_calculations(q);
  }
}

}  // namespace qv
