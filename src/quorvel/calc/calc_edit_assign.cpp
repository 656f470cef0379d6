// Choosing the blank each variable of a formula stands for.
#include <cctype>
#include <optional>
#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit_parts.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/pick.h"
#include "quorvel/ui/pick_table.h"
#include "quorvel/ui/screen.h"

namespace qv::calc_edit {

namespace {

// Walks through a checked formula and has the designer pick a blank for each F or R variable in
// it. assign_variables first empties the assignments in the definition and keeps the old ones in a
// copy, which only serves to position the lists. Single variables go through pick_blank directly;
// ranges go through assign_range, which asks a direction, a first blank and a last blank. Blanks
// are handled as table indices here and stored as row and column keys. After Esc the definition is
// left half assigned, so the caller has to restore it.
constexpr int kRangeTypeColumn = 56;

// A blank in the lists: its name, or where it is when it has none.
std::string item_text(const Quorvel& q, int blank) {
  const records::BlankRecord& b = q.blanks[blank];
  std::string name = b.name();
  if (!name.empty()) return name;
  return "(line " + std::to_string(b.row()) + ", column " + std::to_string(b.column()) + ")";
}

void select_prompt(Quorvel& q, const std::string& text) {
  clear_bottom_line(q);
  put_text(q, 24, 1, attr_prompt(q), text);
}

// The chosen blank of `blanks`, the list standing first on `start` when it
// is one of them. None after Esc or when there is nothing to choose.
std::optional<int> pick_blank(Quorvel& q, const std::vector<int>& blanks, int start) {
  TablePickFetch rows(static_cast<int>(blanks.size()), [&](int r) { return item_text(q, blanks[static_cast<std::size_t>(r)]); });
  // A negative start means there was no old assignment, or its key no longer names a blank; the
  // list then simply opens at its top.
  bool positioned = start < 0;
  PickList list;
  list.top = 12;
  list.left = 1;
  list.bottom = 16;
  list.right = 60;
  list.title = " Formula Blank  Selection ";
  list.fetch = [&](int direction, int16_t& status) -> std::optional<std::string> {
    if (direction != fetch_dir::kFirst || positioned) return rows(direction, status);
    positioned = true;
    std::optional<std::string> item = rows(fetch_dir::kFirst, status);
    // Only the first kFirst request is moved to the old blank. With blanks {1, 2, 4} and start 2,
    // row 0 holds 1, one kNext reaches row 1, and the list opens there. When start is not in the
    // list the walk runs out, and the fetch below begins again at the top.
    while (item && blanks[static_cast<std::size_t>(rows.row())] != start) {
      item = rows(fetch_dir::kNext, status);
    }
    return item ? item : rows(fetch_dir::kFirst, status);
  };
  list.window_attr = attr_normal(q);
  list.bar_attr = attr_reverse(q);
  list.frame_attr = attr_frame(q);
  list.title_attr = attr_title(q);
  int16_t status = 0;
  if (!pick(q, list, status) || status < 0 || rows.row() < 0) return std::nullopt;
  return blanks[static_cast<std::size_t>(rows.row())];
}

records::BlankKey key_of(const Quorvel& q, int blank) {
  return records::make_blank_key(q.blanks[blank].row(), q.blanks[blank].column());
}

// H or V, folded to capitals; none after Esc.
std::optional<char> ask_range_type(Quorvel& q) {
  show_prompt(q, msg::kRangeTypePrompt);
  set_cursor(q, 24, kRangeTypeColumn);
  normal_cursor(q);
  for (;;) {
    const uint16_t k = read_key_fresh(q);
    if (k == key::kEsc) return std::nullopt;
    // Codes from 0x100 up are tested out first, because toupper is only defined for values that
    // fit an unsigned char. Any other key is ignored and the loop reads on.
    if (k < 0x100 && (std::toupper(k) == 'H' || std::toupper(k) == 'V')) return static_cast<char>(std::toupper(k));
  }
}

// Range `r` (0-3) of the formula: its direction, first and last blank. The
// range it had before positions the lists. False after Esc.
bool assign_range(Quorvel& q, records::CalcDef& def, std::size_t r, const records::CalcRange& before, int defined) {
  const std::string number = std::to_string(r + 1);
  // assign_variables has emptied this range, so the old one is put back for the panel to show
  // while its replacement is chosen.
  def.set_range(r, before);
  draw_assignment_panel(q, def, defined);
  for (;;) {
    const std::optional<char> direction = ask_range_type(q);
    if (!direction) return false;
    select_prompt(q, "Select the FIRST blank in range R" + number);
    const std::optional<int> first = pick_blank(q, formula_blanks(q, defined), blank_at_key(q, before.first));
    if (!first) return false;
    const std::vector<int> candidates = range_last_candidates(q, defined, *first, *direction);
    // At least two blanks must follow the first one in the chosen direction. In a row of three,
    // the first blank has two candidates and passes; the middle one has a single candidate, so the
    // question starts again from the direction.
    if (candidates.size() < 2) {
      show_message(q, msg::kInvalidRange);
      continue;
    }
    select_prompt(q, "Select the LAST blank in range R" + number);
    const std::optional<int> last = pick_blank(q, candidates, blank_at_key(q, before.last));
    if (!last) return false;
    def.set_range(r, {key_of(q, *first), key_of(q, *last), static_cast<uint8_t>(*direction)});
    return true;
  }
}

}  // namespace

std::vector<int> formula_blanks(const Quorvel& q, int defined) {
  std::vector<int> out;
  for (int i : used_blank_positions(q.blanks)) {
    // key_names_blank drops blanks whose key is empty or already answers to an earlier blank. Keys
    // hold the low bytes of row and column, so a blank at (261, 10) has the key of one at (5, 10).
    if (i != defined && q.blanks[i].type() == 'N' && key_names_blank(q, i)) out.push_back(i);
  }
  return out;
}

std::vector<int> range_last_candidates(const Quorvel& q, int defined, int first, char direction) {
  std::vector<int> out;
  const records::BlankRecord& start = q.blanks[first];
  // Starting after the first blank makes a range run forward in table order and keeps it from
  // ending where it began.
  for (int i = first + 1; i < used_blank_count(q.blanks); ++i) {
    const records::BlankRecord& b = q.blanks[i];
    if (i == defined || b.type() != 'N' || !key_names_blank(q, i)) continue;
    if (direction == 'H' ? b.row() == start.row() : b.column() == start.column()) out.push_back(i);
  }
  return out;
}

bool assign_variables(Quorvel& q, records::CalcDef& def, int defined) {
  records::CalcDef before = def;
  // An empty key doubles as the mark for "not asked yet" in the loop below. Clearing also drops
  // variables that the new formula no longer uses: going from F1*F2 to F1 leaves F2 empty.
  for (std::size_t v = 0; v < records::CalcDef::kVariableCount; ++v) def.set_variable(v, {});
  for (std::size_t r = 0; r < records::CalcDef::kRangeCount; ++r) def.set_range(r, {});
  draw_assignment_panel(q, def, defined);

  const std::string formula = def.formula();
  for (std::size_t i = 0; i < formula.size(); ++i) {
    const char letter = formula[i];
    if (letter != 'F' && letter != 'R') continue;
    std::size_t end = i + 1;
    while (end < formula.size() && std::isdigit(static_cast<unsigned char>(formula[end]))) ++end;
    if (end == i + 1 || end - i > 3) continue;  // not a variable: the formula check refuses it
    const std::size_t n = std::stoul(formula.substr(i + 1, end - i - 1)) - 1;
    i = end - 1;
    // F1 gives index 0. F0 wraps round to the largest unsigned value, so this one test skips it
    // along with numbers that are too high.
    if (n >= (letter == 'F' ? records::CalcDef::kVariableCount : records::CalcDef::kRangeCount)) continue;
    if (letter == 'F') {
      // In F1+F1*2 the second F1 finds its key already set and opens no list.
      if (!records::key_empty(def.variable(n))) continue;
      select_prompt(q, "Select a blank for variable F" + std::to_string(n + 1));
      const std::optional<int> chosen = pick_blank(q, formula_blanks(q, defined), blank_at_key(q, before.variable(n)));
      if (!chosen) return false;
      def.set_variable(n, key_of(q, *chosen));
    } else {
      if (!records::key_empty(def.range(n).first)) continue;
      if (!assign_range(q, def, n, before.range(n), defined)) return false;
    }
    draw_assignment_panel(q, def, defined);
  }
  clear_bottom_line(q);
  return true;
}

}  // namespace qv::calc_edit
