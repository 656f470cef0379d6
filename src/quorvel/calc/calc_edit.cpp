// The calculation definition dialogue of the blank definition editor.
#include "quorvel/calc/calc_edit.h"

#include <array>
#include <cstring>
#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit_parts.h"
#include "quorvel/calc/formula_check.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// Runs the dialogue that creates or changes the calculation of the current blank. edit_calc saves
// the screen, finds the blank's definition or a free slot, and lets enter_formula and
// assign_variables write straight into that table slot, so a copy taken beforehand undoes a
// cancelled edit. The precision is asked last, and only when the slot holds a definition. Once the
// screen is saved, each way out goes through end_dialogue, which puts it back and drops the slot
// positions.
constexpr int kFormulaRow = 20, kFormulaWidth = 80;
constexpr int kOriginRow = 3, kOriginColumn = 11;

// Edits the formula until it passes the check; false after Esc. What is
// stored, and shown again, is the checked text (capitals, no blanks).
bool enter_formula(Quorvel& q, records::CalcDef& def) {
  std::array<char, kFormulaWidth + 1> text{};
  const std::string old = def.formula();
  std::memcpy(text.data(), old.data(), std::min(old.size(), static_cast<std::size_t>(kFormulaWidth)));
  // Only this editor's own keys end the line.
  const uint16_t* caller_exit_keys = q.keys.exit_keys;
  q.keys.exit_keys = nullptr;
  bool entered = false;
  for (;;) {
    show_prompt(q, msg::kFormulaPrompt);
    const uint16_t k = edit_line(q, kFormulaRow, 0, attr_reverse(q), kFormulaWidth, ' ', attr_reverse(q), text.data());
    if (k == key::kEsc) break;
    std::string formula = text.data();
    const bool ok = check_formula(formula);
    // The checked text can be shorter than the typed one, so the old characters are cleared first:
    // "f1 * f2" becomes "F1*F2", and without the fill the line would read "F1*F2f2".
    text.fill(0);
    std::memcpy(text.data(), formula.data(), formula.size());
    fill_window(q, kFormulaRow, 0, kFormulaRow, 79, attr_reverse(q));
    put_text(q, kFormulaRow, 0, attr_reverse(q), formula);
    if (ok) {
      def.set_formula(formula);
      entered = true;
      break;
    }
    show_message(q, msg::kFormulaIncorrect);
  }
  // Both ways out of the loop are breaks, so the caller's exit keys come back after Esc too.
  q.keys.exit_keys = caller_exit_keys;
  clear_bottom_line(q);
  return entered;
}

void end_dialogue(Quorvel& q, SavedRegion screen, int blank) {
  restore_region(q, 0, 0, 24, 79, 0, std::move(screen));
  // Must follow the restore, which would cover it with the character saved at the start.
  put_char(q, kOriginRow, kOriginColumn, attr_bright(q), q.blanks[blank].origin());
  // The definitions no longer match the positions found at load.
  q.calc.slot_of_blank.clear();
}

}  // namespace

bool edit_calc(Quorvel& q) {
  const int blank = q.designer.current_blank;
  if (blank < 0 || blank >= used_blank_count(q.blanks)) return false;
  if (!key_names_blank(q, blank)) {
    show_message(q, msg::kCalculatorNotForField);
    return false;
  }
  SavedRegion screen = save_region(q, 0, 0, 24, 79, 0);
  if (!screen) {
    show_message(q, msg::kNoMemory);
    return false;
  }
  fill_window(q, kFormulaRow, 0, kFormulaRow, 79, attr_reverse(q));
  fill_window(q, kFormulaRow + 1, 0, kFormulaRow + 1, 79, attr_normal(q));

  const records::BlankKey key = records::make_blank_key(q.blanks[blank].row(), q.blanks[blank].column());
  int slot = find_calc(q, key);
  const bool had_definition = slot >= 0;
  if (had_definition) {
    const records::CalcDef& def = q.calc.calc_table[static_cast<std::size_t>(slot)];
    put_text(q, kFormulaRow, 0, attr_reverse(q), def.formula());
    calc_edit::draw_assignment_panel(q, def, blank);
  } else {
    calc_edit::draw_assignment_panel(q, records::CalcDef{}, blank);
    // A free slot has an empty target key, so looking up the empty key finds one.
    slot = find_calc(q, {});
    if (slot < 0) {
      show_message(q, msg::kCalcTableFull);
      end_dialogue(q, std::move(screen), blank);
      return false;
    }
  }

  records::CalcDef& def = q.calc.calc_table[static_cast<std::size_t>(slot)];
  // enter_formula stores the new formula before any variable is chosen. Esc in the list for F3,
  // after F1*F2 was changed to F1*F3, needs this copy to bring back the old formula and its
  // assignments.
  const records::CalcDef backup = def;
  const bool completed = enter_formula(q, def) && calc_edit::assign_variables(q, def, blank);
  if (completed) {
    // A definition that was already there keeps its state: 1 is updated in place at the next save,
    // while 2 marks one to be inserted.
    if (!had_definition) def.set_calc_state(2);
    def.set_target(key);
  } else {
    def = backup;
  }
  // A cancelled new definition leaves the slot free: nothing to give a precision.
  if (!def.free()) calc_edit::precision_prompt(q, def);
  end_dialogue(q, std::move(screen), blank);
  return completed;
}

}  // namespace qv
