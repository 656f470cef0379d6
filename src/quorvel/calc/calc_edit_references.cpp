// Removing a definition and following a blank that moved: changes to the
// calculation table in memory that the next save_calcs writes.
#include <cstddef>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit.h"
#include "quorvel/program.h"

namespace qv {

namespace {

records::BlankKey key_of(const records::BlankRecord& blank) { return records::make_blank_key(blank.row(), blank.column()); }

// The positions found at load no longer hold: the next calculation pass ties
// the definitions to the blanks again.
void definitions_changed(Quorvel& q) { q.calc.slot_of_blank.clear(); }

// The definition's key leaves the file at the next save: a stored record
// under it is deleted there.
void queue_removal(CalcState& c, std::size_t slot) {
  records::CalcDef& def = c.calc_table[slot];
  if (def.calc_state() == 1) c.calc_removed[slot] = def.target();
}

}  // namespace

void remove_calc(Quorvel& q, const records::BlankRecord& blank) {
  const int slot = find_calc(q, key_of(blank));
  if (slot < 0) return;
  const auto s = static_cast<std::size_t>(slot);
  queue_removal(q.calc, s);
  q.calc.calc_table[s].clear();
  definitions_changed(q);
}

void blank_moved(Quorvel& q, const records::BlankKey& old_key, const records::BlankRecord& blank) {
  if (blank.type() != 'N' || records::key_empty(old_key)) return;
  const records::BlankKey new_key = key_of(blank);
  if (new_key == old_key) return;
  CalcState& c = q.calc;
  for (std::size_t s = 0; s < c.calc_table.size(); ++s) {
    records::CalcDef& def = c.calc_table[s];
    if (def.free()) continue;
    for (std::size_t v = 0; v < records::CalcDef::kVariableCount; ++v) {
      if (def.variable(v) == old_key) def.set_variable(v, new_key);
    }
    for (std::size_t r = 0; r < records::CalcDef::kRangeCount; ++r) {
      records::CalcRange range = def.range(r);
      if (range.first == old_key) range.first = new_key;
      if (range.last == old_key) range.last = new_key;
      def.set_range(r, range);
    }
    if (def.target() == old_key) {
      // Stored under the old key: that record goes, one under the new key comes.
      queue_removal(c, s);
      def.set_target(new_key);
      def.set_calc_state(2);
    }
  }
  definitions_changed(q);
}

}  // namespace qv
