// Loading calculation definitions, tying them to blanks and running them.
#include "quorvel/calc/calc.h"

#include <cstring>
#include <functional>

#include "platform/recman/record_manager.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

std::span<uint8_t> slot_bytes(Quorvel& q, int slot) { return q.calc.calc_table[static_cast<std::size_t>(slot)].bytes; }

// A key holds only the low byte of row and column, so a blank on row 261 answers to a key for row
// 5 (261 & 0xFF = 5). An empty key matches no blank, and the key's third byte is not compared.
bool matches(const records::BlankRecord& b, const records::BlankKey& k) {
  return !records::key_empty(k) && (b.row() & 0xFF) == k[0] && (b.column() & 0xFF) == k[1];
}

// The first blank in table order that the key names, -1 when none does.
int blank_of(const Quorvel& q, const records::BlankKey& k) {
  for (int i : used_blank_positions(q.blanks)) {
    if (matches(q.blanks[i], k)) return i;
  }
  return -1;
}

// The walk of a range: from its first blank to its last, through the N blanks
// on the same row (H) or column (V) in table order, leaving the target out.
bool resolve_range(const Quorvel& q, const records::CalcRange& r, int target, std::vector<int>& walk) {
  // Fails only when an end of the range names no blank. Otherwise the walk stops at the last
  // blank, or earlier when no further N blank follows on the line. The first blank is taken
  // whatever its type.
  walk.clear();
  const int first = blank_of(q, r.first);
  const int last = blank_of(q, r.last);
  if (first < 0 || last < 0) return false;
  const int count = used_blank_count(q.blanks);
  const records::BlankRecord& start = q.blanks[first];
  for (int at = first; at >= 0;) {
    // The target is left out of the list but the walk still goes on through it: with blanks 0, 1
    // and 2 on a row and target 1, the result is 0, 2.
    if (at != target) walk.push_back(at);
    // Tested before looking for the next blank, so a range whose first and last blank are the same
    // gives just that one.
    if (at == last) break;
    int next = -1;
    for (int i = at + 1; i < count; ++i) {
      const records::BlankRecord& b = q.blanks[i];
      if (b.type() != 'N') continue;
      if (r.direction == 'H' ? b.row() == start.row() : b.column() == start.column()) {
        next = i;
        break;
      }
    }
    at = next;
  }
  return true;
}

// Everything found by an earlier resolve is reset first, so a slot that has become free keeps no
// target, fields or walks.
void resolve_slot(Quorvel& q, int slot) {
  const records::CalcDef& def = q.calc.calc_table[static_cast<std::size_t>(slot)];
  ResolvedCalc& r = q.calc.resolved[static_cast<std::size_t>(slot)];
  r.problem = CalcProblem::kOk;
  r.target = -1;
  r.fields.fill(-1);
  for (auto& w : r.ranges) w.clear();
  if (def.free()) return;
  r.problem = check_calc_def(def);
  // The target is looked up even for a faulty definition. The slot then still claims its blank in
  // resolve_calculations, and a later definition for the same blank does not run in its place.
  r.target = blank_of(q, def.target());
  if (r.problem != CalcProblem::kOk) return;
  for (std::size_t i = 0; i < records::CalcDef::kVariableCount; ++i) {
    const records::BlankKey k = def.variable(i);
    // An unused variable stays at -1 without being a problem; run_calculation passes it on as
    // having no value.
    if (records::key_empty(k)) continue;
    r.fields[i] = blank_of(q, k);
    if (r.fields[i] < 0) r.problem = CalcProblem::kBlankGone;
  }
  for (std::size_t i = 0; i < records::CalcDef::kRangeCount; ++i) {
    const records::CalcRange range = def.range(i);
    if (records::key_empty(range.first)) continue;
    if (!resolve_range(q, range, r.target, r.ranges[i])) r.problem = CalcProblem::kBlankGone;
  }
}

// The view points at the blank's bytes in the copy buffer. The search for the terminator is
// bounded by the blank's length, since a value may fill it completely; a negative length counts as
// 0.
std::string_view value_text(Quorvel& q, int blank) {
  const records::BlankRecord& b = q.blanks[blank];
  const char* p = q.copy.value(b.data_offset());
  return {p, strnlen(p, static_cast<std::size_t>(std::max<int16_t>(b.length(), 0)))};
}

}  // namespace

bool key_names_blank(const Quorvel& q, int position) {
  const records::BlankRecord& b = q.blanks[position];
  return blank_of(q, records::make_blank_key(b.row(), b.column())) == position;
}

std::string calc_file_path(const Quorvel& q) { return q.shell.data_dir + q.index.current_form_name() + ".FEC"; }

int find_calc(const Quorvel& q, const records::BlankKey& key) {
  for (int s = 0; s < kCalcSlots; ++s) {
    const records::CalcDef& def = q.calc.calc_table[static_cast<std::size_t>(s)];
    if (records::key_empty(key) ? def.free() : (!def.free() && def.target() == key)) return s;
  }
  return -1;
}

// The size of slot_of_blank also records how many blanks the table had, which
// begin_calculation_pass compares to notice a change.
void resolve_calculations(Quorvel& q) {
  q.calc.slot_of_blank.assign(static_cast<std::size_t>(used_blank_count(q.blanks)), -1);
  for (int s = 0; s < kCalcSlots; ++s) {
    resolve_slot(q, s);
    const int target = q.calc.resolved[static_cast<std::size_t>(s)].target;
    // The first definition for a blank is the one that runs.
    if (target >= 0 && q.calc.slot_of_blank[static_cast<std::size_t>(target)] < 0)
      q.calc.slot_of_blank[static_cast<std::size_t>(target)] = static_cast<int16_t>(s);
  }
}

void load_calculations(Quorvel& q) {
  CalcState& c = q.calc;
  for (auto& def : c.calc_table) def.clear();
  c.calc_removed.fill({});
  c.file_path = calc_file_path(q);

  const std::string& path = c.file_path;
  // Records are read straight into the table: slot 0 is the buffer at open and receives the first
  // record.
  int16_t st = db_open(q, path, slot_bytes(q, 0), -1);
  if (st != 0) {  // a form without a calculation file has no calculations
    db_close(q, path);
    if (st != platform::recman_status::kFileNotFound) show_message(q, msg::kCalcOpenFailed, st);
    resolve_calculations(q);
    return;
  }
  st = db_get_first(q, path, 0);
  // The buffer moves to the next slot before each read, or the new record would overwrite the last
  // one. With two records in the file, the read for slot 2 fails, that slot is cleared and the
  // loop ends. Records beyond kCalcSlots are not read.
  for (int s = 1; st == 0 && s < kCalcSlots; ++s) {
    db_set_buffer(q, path, slot_bytes(q, s));
    st = db_get_next(q, path);
    if (st != 0) c.calc_table[static_cast<std::size_t>(s)].clear();
  }
  db_close(q, path);
  // A record that came from the file counts as stored (1), whatever state was written in it.
  for (auto& def : c.calc_table) {
    if (!def.free()) def.set_calc_state(1);
  }
  resolve_calculations(q);
}

void begin_calculation_pass(Quorvel& q) {
  q.calc.overflow_shown = false;
  // Positions found at load must still name the same blanks: a table that
  // has gained or lost blanks since then is tied to the definitions again.
  if (q.calc.slot_of_blank.size() != static_cast<std::size_t>(used_blank_count(q.blanks))) resolve_calculations(q);
}

// Gathers the texts of the variables and ranges, has calculate_blank_value work out the result,
// and writes it over the blank's bytes. A position outside the resolved table is ignored.
void run_calculation(Quorvel& q, int blank) {
  CalcState& c = q.calc;
  if (blank < 0 || static_cast<std::size_t>(blank) >= c.slot_of_blank.size()) return;
  // A blank edited in place since the last resolve no longer matches its definition.
  if (const int s = c.slot_of_blank[static_cast<std::size_t>(blank)];
      s >= 0 && !matches(q.blanks[blank], c.calc_table[static_cast<std::size_t>(s)].target()))
    resolve_calculations(q);
  // Read again because resolving may have given the blank another slot or none.
  const int slot = c.slot_of_blank[static_cast<std::size_t>(blank)];
  if (slot < 0) return;
  const records::CalcDef& def = c.calc_table[static_cast<std::size_t>(slot)];
  ResolvedCalc& r = c.resolved[static_cast<std::size_t>(slot)];
  if (r.problem != CalcProblem::kOk) return;

  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    if (r.fields[i] < 0) r.values.fields[i].reset();
    else r.values.fields[i] = value_text(q, r.fields[i]);
  }
  for (std::size_t i = 0; i < r.ranges.size(); ++i) {
    auto& values = r.values.ranges[i];
    // An unused range has no value at all, while a used range that holds only the target gives an
    // empty list.
    if (records::key_empty(def.range(i).first)) {
      values.reset();
      continue;
    }
    if (!values) values.emplace();
    // The list is kept from run to run, so it is cut or grown to the present walk and no old
    // entries remain.
    values->resize(r.ranges[i].size());
    for (std::size_t k = 0; k < r.ranges[i].size(); ++k) (*values)[k] = value_text(q, r.ranges[i][k]);
  }

  const char* f = reinterpret_cast<const char*>(def.formula_bytes());
  const std::string_view formula(f, strnlen(f, records::CalcDef::kFormulaSize));
  const records::BlankRecord& b = q.blanks[blank];
  const std::size_t length = static_cast<std::size_t>(std::max<int16_t>(b.length(), 0));
  const CalculatedValue v = calculate_blank_value(formula, r.values, static_cast<char>(def.precision()), length);
  // Must come before the clearing below, or the value to be kept would be lost.
  if (v.outcome == CalculatedValue::Outcome::kUnchanged) return;

  char* to = q.copy.value(b.data_offset());
  // Clears the whole length so that no tail of a longer value survives: "3.00" written over
  // "12.00" would otherwise read "3.000". An outcome that is neither unchanged nor text leaves the
  // blank empty.
  std::memset(to, 0, length);
  if (v.outcome == CalculatedValue::Outcome::kText)
    std::memcpy(to, v.text.data(), std::min(v.text.size(), length));
  if (v.did_not_fit && !c.overflow_shown) {
    c.overflow_shown = true;
    show_message(q, msg::kCalcOverflow);
  }
}

// Values are read from the copy buffer as each blank's turn comes, so a formula sees this pass's
// results for calculated blanks earlier in the table and the previous ones for those later in it.
void run_all_calculations(Quorvel& q, const std::function<void(int)>& after_each) {
  begin_calculation_pass(q);
  for (int i : used_blank_positions(q.blanks)) {
    if (q.blanks[i].origin() != 'C') continue;
    run_calculation(q, i);
    if (after_each) after_each(i);
  }
}

}  // namespace qv
