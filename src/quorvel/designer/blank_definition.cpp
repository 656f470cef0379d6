// The blank definition editor: origin, name, type, print flag, length and
// key flag of the blank at the layout editor's cursor, in the panel's
// "Current" row; Esc puts back everything the run changed.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit.h"
#include "quorvel/designer/blank_definition_steps.h"
#include "quorvel/designer/layout_editor.h"
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// What the run may change, kept to put back on Esc.
struct DefinitionSnapshot {
  records::BlankRecord record;
  std::array<records::CalcDef, kCalcSlots> calc_table;
  std::array<records::BlankKey, kCalcSlots> calc_removed;
  // One flag for each used blank, not only the edited one, in the order used_blanks yields them;
  // restore_snapshot has nothing but that order to match them up again.
  std::vector<uint8_t> ref_flags;
  bool calcs_modified;
};

DefinitionSnapshot take_snapshot(const Quorvel& q, int position) {
  DefinitionSnapshot s{q.blanks[position], q.calc.calc_table, q.calc.calc_removed, {}, q.designer.calcs_modified};
  for (const auto& blank : used_blanks(q.blanks)) s.ref_flags.push_back(blank.ref_flag());
  return s;
}

// Flags go back by position in the walk, so this relies on the used blanks keeping their order
// during the run; a blank beyond the saved count keeps the flag it has. resolve_calculations comes
// last so that it works on the restored table and calculations.
void restore_snapshot(Quorvel& q, int position, const DefinitionSnapshot& s) {
  q.blanks[position] = s.record;
  q.calc.calc_table = s.calc_table;
  q.calc.calc_removed = s.calc_removed;
  int i = 0;
  for (auto& blank : used_blanks(q.blanks)) {
    if (static_cast<std::size_t>(i) < s.ref_flags.size()) blank.set_ref_flag(s.ref_flags[static_cast<std::size_t>(i)]);
    ++i;
  }
  q.designer.calcs_modified = s.calcs_modified;
  resolve_calculations(q);
}

// Fills only fields that are still 0, so a blank already defined keeps its values.
void fill_defaults(records::BlankRecord& b) {
  if (b.type() == 0) b.set_type('L');
  if (b.print_flag() == 0) b.set_print_flag('Y');
  if (b.key_flag() == 0) b.set_key_flag('N');
  if (b.origin() == 0) b.set_origin('E');
  if (b.ref_flag() == 0) b.set_ref_flag('E');
}

bool origin_typed(uint8_t origin) { return origin == 'E' || origin == 'M'; }
bool origin_sourced(uint8_t origin) { return origin == 'L' || origin == 'P' || origin == 'D'; }

// The type is asked only for origins E and M, and the length is passed over for L, P and D. With
// origin 'L' the run goes 1, 2, 4, 6; from 6 the result is 7, which the editor's loop takes as
// finished.
int next_step(const records::BlankRecord& b, int step) {
  ++step;
  if (step == 3 && !origin_typed(b.origin())) ++step;
  if (step == 5 && origin_sourced(b.origin())) ++step;
  return step;
}

// Goes round from the first step to the last. Types D and T also pass over the length here,
// because length_step reads no key for them and answers Enter, which would throw the operator
// straight forward to step 6 again.
int previous_step(const records::BlankRecord& b, int step) {
  if (step == 1) return 6;
  --step;
  if (step == 5 && (origin_sourced(b.origin()) || b.type() == 'D' || b.type() == 'T')) --step;
  if (step == 3 && !origin_typed(b.origin())) --step;
  return step;
}

// Indexed by step number; steps count from 1, so entry 0 only fills the place.
constexpr int kPrompts[] = {0, msg::kOriginPrompt, msg::kNamePrompt, msg::kTypePrompt,
                            msg::kPrintFlagPrompt, msg::kLengthPrompt, msg::kKeyFlagPrompt};

// While the editor runs the head's move right prints an "X", marking on the
// paper every position by which the blank grows.
struct MarkingHeadMoves {
  // Must stay declared before kept: members are initialised in this order, and kept's initialiser
  // calls first(), which goes through q.
  Quorvel& q;
  uint8_t kept;
  // An empty sequence is left alone, since overwriting its end mark would make the printer code
  // run on into whatever follows. The destructor puts the byte back however the scope is left.
  explicit MarkingHeadMoves(Quorvel& program) : q(program), kept(first()) {
    if (kept != kSequenceEnd) first() = 'X';
  }
  ~MarkingHeadMoves() { first() = kept; }
  uint8_t& first() { return q.printer.sequences[seq::kHeadRight][0]; }
};

}  // namespace

uint16_t edit_blank_definition(Quorvel& q) {
  DesignerState& d = q.designer;
  const int position = d.current_blank;
  if (position < 0) return key::kEsc;
  records::BlankRecord& blank = q.blanks[position];
  // Taken before fill_defaults, so that Esc takes back the filled-in defaults as well.
  const DefinitionSnapshot before = take_snapshot(q, position);
  // -1 stands for a blank without a data offset and switches off the growth test after the loop.
  const int old_length = blank.data_offset() != 0 ? blank.length() : -1;
  const uint8_t old_key = blank.key_flag();
  d.definition_copied = false;
  normal_cursor(q);
  fill_defaults(blank);

  uint16_t ending = key::kEsc;
  {
    // Lives only in this inner block, so the original sequence is back in place before track_head
    // moves the head at the end.
    MarkingHeadMoves marking(q);
    int step = 1;
    while (true) {
      show_prompt(q, kPrompts[step]);
      StepResult r = run_step(q, position, step);
      // A requested step wins over the key. With go_to_step 0, a key that none of the branches
      // below knows simply runs the same step again.
      if (r.go_to_step > 0) {
        step = r.go_to_step;
        continue;
      }
      const uint16_t k = r.key;
      if (k == key::kEnter || k == key::kTab) {
        step = next_step(blank, step);
        if (step > 6) {
          ending = k;
          break;
        }
      } else if (k == key::kShiftTab) {
        step = previous_step(blank, step);
      } else if (k == key::kEsc) {
        ending = key::kEsc;
        break;
      }
    }
  }

  hide_cursor(q);
  clear_bottom_line(q);
  if (ending == key::kEsc) {
    restore_snapshot(q, position, before);
  } else {
    mark_layout_modified(q);
    if (blank.length() < 1) blank.set_length(1);
    // The offset is dropped when a blank that had one grew or when the key flag changed. Growing
    // from 10 to 12 resets it to 0; shrinking from 10 to 8 with the same key flag keeps it.
    if ((old_length >= 0 && blank.length() > old_length) || blank.key_flag() != old_key) blank.set_data_offset(0);
  }
  draw_grid(q);
  locate(q);
  draw_panel(q);
  if (ending != key::kEsc && (ending == key::kTab || d.definition_copied)) {
    const auto& b = q.blanks[position];
    move_to(q, b.row(), std::min(b.column() + b.length(), kLastCursorColumn));
  }
  track_head(q);
  return ending;
}

}  // namespace qv
