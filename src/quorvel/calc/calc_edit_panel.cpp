// What the calculation dialogue draws: the assignment panel and the
// precision prompt.
#include <string>

#include "quorvel/calc/calc_edit_parts.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv::calc_edit {

namespace {

// Draws the assignment panel and runs the precision box of the calculation dialogue, and turns
// stored keys back into blanks. The panel is repainted whole from the definition on each call, so
// callers redraw it after a change instead of patching single rows. Names are looked up through
// blank_at_key, which the variable lists also use to find the blank they open on. The precision
// box lies over the panel's top right corner and writes a typed digit straight into the
// definition.
constexpr int kPanelTop = 0, kPanelBottom = 19, kPanelLeft = 0, kPanelRight = 79;
constexpr int kLabelColumn = 2, kFieldNameColumn = 7, kDirectionColumn = 6, kRangeNameColumn = 9;
constexpr int kFirstFieldRow = 1, kFirstRangeRow = 11;

constexpr int kBoxTop = 0, kBoxBottom = 2, kBoxLeft = 62, kBoxRight = 79;
constexpr int kPrecisionRow = 1, kPrecisionLabelColumn = 64, kPrecisionColumn = 76;

void put_name_of(Quorvel& q, int row, int col, const records::BlankKey& key) {
  const int at = blank_at_key(q, key);
  // A key that no blank answers to leaves its place empty, with only the label showing.
  if (at >= 0) put_text(q, row, col, attr_normal(q), q.blanks[at].name());
}

// An unset precision runs as two decimals, so that is what the box shows.
uint8_t shown_precision(const records::CalcDef& def) { return def.precision() == 0 ? '2' : def.precision(); }

}  // namespace

int blank_at_key(const Quorvel& q, const records::BlankKey& key) {
  // Unassigned variables and ranges arrive here as empty keys and must not match a blank whose own
  // key happens to be empty.
  if (records::key_empty(key)) return -1;
  for (int i : used_blank_positions(q.blanks)) {
    if (records::make_blank_key(q.blanks[i].row(), q.blanks[i].column()) == key) return i;
  }
  return -1;
}

void draw_assignment_panel(Quorvel& q, const records::CalcDef& def, int defined) {
  fill_window(q, kPanelTop, kPanelLeft, kPanelBottom, kPanelRight, attr_normal(q));
  draw_double_box(q, kPanelTop, kPanelLeft, kPanelBottom, kPanelRight, attr_frame(q));
  put_text(q, kPanelTop, kLabelColumn, attr_title(q), "CURRENT BLANK: " + q.blanks[defined].name());
  for (std::size_t v = 0; v < records::CalcDef::kVariableCount; ++v) {
    const int row = kFirstFieldRow + static_cast<int>(v);
    put_text(q, row, kLabelColumn, attr_normal(q), "F" + std::to_string(v + 1) + ":");
    put_name_of(q, row, kFieldNameColumn, def.variable(v));
  }
  for (std::size_t r = 0; r < records::CalcDef::kRangeCount; ++r) {
    // Each range takes two rows, for its first and last blank: R1 uses rows 11 and 12, R2 uses 13
    // and 14.
    const int row = kFirstRangeRow + 2 * static_cast<int>(r);
    put_text(q, row, kLabelColumn, attr_normal(q), "R" + std::to_string(r + 1) + ":");
    const records::CalcRange range = def.range(r);
    if (records::key_empty(range.first)) continue;
    put_text(q, row, kDirectionColumn, attr_normal(q), std::string{'(', static_cast<char>(range.direction), ')'});
    put_name_of(q, row, kRangeNameColumn, range.first);
    put_name_of(q, row + 1, kRangeNameColumn, range.last);
  }
}

void precision_prompt(Quorvel& q, records::CalcDef& def) {
  const int cursor_row = q.machine.display.cursor_row, cursor_col = q.machine.display.cursor_col;
  fill_window(q, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, attr_normal(q));
  draw_double_box(q, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, attr_frame(q));
  // The gap between the brackets is the 13th character, so from column 64 it falls on column 76,
  // where the digit and the cursor go.
  put_text(q, kPrecisionRow, kPrecisionLabelColumn, attr_bright(q), "PRECISION: [ ]");
  // The 2 shown for an unset precision is not stored; Enter or Esc leaves it unset.
  put_char(q, kPrecisionRow, kPrecisionColumn, attr_bright(q), shown_precision(def));
  fill_window(q, 24, 0, 24, 79, attr_reverse(q));
  put_text(q, 24, 1, attr_reverse(q), "Please enter the decimal precision of this blank");
  CursorGuard keep_cursor(q);
  normal_cursor(q);
  set_cursor(q, kPrecisionRow, kPrecisionColumn);
  for (;;) {
    const uint16_t k = read_key_fresh(q);
    if (k >= '0' && k <= '9') {
      // The digit is kept as a character, so '0' for no decimals stays distinct from the value 0,
      // which means unset.
      def.set_precision(static_cast<char>(k));
      break;
    }
    if (k == key::kEnter || k == key::kEsc) break;
  }
  put_char(q, kPrecisionRow, kPrecisionColumn, attr_bright(q), shown_precision(def));
  fill_window(q, 24, 0, 24, 79, attr_normal(q));
  set_cursor(q, cursor_row, cursor_col);
}

}  // namespace qv::calc_edit
