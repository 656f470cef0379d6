// The checks of the calculation lines that need the whole form: the blanks
// they name, their formulas, and the calculation keys, which keep only the
// low bytes of a blank's row and column.
#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "quorvel/calc/calc_def_check.h"
#include "quorvel/calc/evaluator.h"
#include "quorvel/calc/formula_expansion.h"
#include "tools/qvform/calc_lines.h"

namespace formtext {

namespace {

using records::BlankId;
using records::BlankRecord;

// The names a formula uses, counted from 0: fields[0] is F1 and ranges[0] is R1. formula_problem
// fills it, and the checker holds it against what the line assigns.
struct UsedVariables {
  std::array<bool, records::CalcDef::kVariableCount> fields{};
  std::array<bool, records::CalcDef::kRangeCount> ranges{};
};

// Why `formula` cannot be stored, empty when it can. It must be a valid
// expression with every variable read as a number, and name only F1..F10 and
// R1..R4, read as the expansion reads them.
std::string formula_problem(const std::string& formula, UsedVariables& used) {
  // The formula arrives already stripped, so one written as " $ , " is empty here.
  if (formula.empty()) return "the formula is empty";
  if (formula.size() > kMaxFormulaLength) {
    return "the formula has " + std::to_string(formula.size()) + " characters, more than " +
           std::to_string(kMaxFormulaLength) + " (spaces, tabs, \"$\" and \",\" not counted)";
  }
  // The number reader moves i past the digits it takes. In "F11+F1" the first letter leaves start
  // at 1 and i at 3, so the message quotes the three characters "F11".
  for (std::size_t i = 0; i < formula.size();) {
    const char c = formula[i++];
    // Other characters are passed over here and left to the evaluator below, which is what refuses
    // "F1*X".
    if (c != 'F' && c != 'R') continue;
    const std::size_t start = i;
    const long n = qv::formula_variable_number(formula, i);
    const long count = c == 'F' ? 10 : 4;
    if (n < 1 || n > count) {
      return "\"" + formula.substr(start - 1, i - start + 1) + "\" is none of " +
             (c == 'F' ? "F1..F10" : "R1..R4");
    }
    (c == 'F' ? used.fields[static_cast<std::size_t>(n - 1)] : used.ranges[static_cast<std::size_t>(n - 1)]) = true;
  }
  // Only the letter is replaced, so each variable becomes its own number with a leading zero:
  // "F1/F2" is tried as "01/02". As the numbers start at 1, a variable alone is no zero divisor,
  // while "F1/0" still fails.
  std::string zeroed = formula;
  std::replace_if(zeroed.begin(), zeroed.end(), [](char ch) { return ch == 'F' || ch == 'R'; }, '0');
  if (qv::calculate_text(zeroed).error) {
    return "\"" + formula + "\" is no valid formula (numbers, F1..F10, R1..R4, + - * / ** and parentheses)";
  }
  return {};
}

// Checks calc lines against the blanks of one form. It keeps references to the caller's vectors
// and indexes into the blanks, so those must outlive it and the blanks must not change meanwhile.
// check() takes one line at a time; warn_key_aliases() takes them all together.
class CalcChecker {
 public:
  CalcChecker(const std::vector<BlankRecord>& blanks, std::vector<TextError>& errors,
              std::vector<TextError>& warnings)
      : blanks_(blanks), errors_(errors), warnings_(warnings) {
    // emplace keeps the first entry, so of two blanks with one id the earlier in table order is
    // found.
    for (std::size_t i = 0; i < blanks.size(); ++i) position_.emplace(blanks[i].blank_id(), i);
  }

  // Checks one line; true when it may be stored.
  bool check(const CalcLine& l) {
    // Set before anything else, because fail() files its messages under this line.
    line_ = l.line;
    // The vector also holds the errors of earlier lines, so success is judged by whether it grew.
    const std::size_t errors_before = errors_.size();
    const CalcDescription& c = l.calc;
    check_target(c.target);
    UsedVariables used;
    // A bad formula does not end the check; the target and the assigned blanks are still looked
    // at, so one line can give several errors.
    if (std::string why = formula_problem(c.formula, used); !why.empty()) fail(why);
    for (std::size_t i = 0; i < c.variables.size(); ++i) {
      const std::string name = "F" + std::to_string(i + 1);
      // Use and assignment must agree both ways: "F1*F2" with only F1 assigned fails here, and
      // "F1" with F2 assigned as well fails on the next line.
      if (used.fields[i] && !c.variables[i]) fail("the formula uses " + name + ", which the line does not assign");
      if (!used.fields[i] && c.variables[i]) fail(name + " is assigned but the formula does not use it");
      if (c.variables[i]) check_operand(name, *c.variables[i], c.target);
    }
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      const std::string name = "R" + std::to_string(i + 1);
      if (used.ranges[i] && !c.ranges[i]) fail("the formula uses " + name + ", which the line does not assign");
      if (!used.ranges[i] && c.ranges[i]) fail(name + " is assigned but the formula does not use it");
      if (c.ranges[i]) check_range(name, *c.ranges[i], c.target);
    }
    // The finished record is put to the program's own check last, and only when this line has no
    // error yet, so a fault already named is not followed by this vaguer message.
    if (errors_.size() == errors_before && qv::check_calc_def(c.record()) != qv::CalcProblem::kOk) {
      fail("the program would not run this calculation");
    }
    return errors_.size() == errors_before;
  }

  // Two blanks of the form with the same key, one of them named by a calculation.
  void warn_key_aliases(const std::vector<CalcLine>& lines) {
    // Indexes of the blanks under each key, in table order because i rises. Blanks at 44,5 and
    // 300,5 both land under 44,5.
    std::map<std::pair<uint8_t, uint8_t>, std::vector<std::size_t>> by_key;
    for (std::size_t i = 0; i < blanks_.size(); ++i) {
      by_key[{static_cast<uint8_t>(blanks_[i].row() & 0xFF), static_cast<uint8_t>(blanks_[i].column() & 0xFF)}]
          .push_back(i);
    }
    // Pairs already reported, so each pair is warned about once, on the first line that names
    // either blank.
    std::set<std::pair<std::size_t, std::size_t>> warned;
    for (const CalcLine& l : lines) {
      for (const BlankId& id : places_of(l.calc)) {
        auto at = position_.find(id);
        // The lines refused by check() come through here too, and may name places that are no
        // blanks.
        if (at == position_.end()) continue;
        const BlankRecord& b = blanks_[at->second];
        for (std::size_t other :
             by_key[{static_cast<uint8_t>(b.row() & 0xFF), static_cast<uint8_t>(b.column() & 0xFF)}]) {
          if (other == at->second) continue;
          // Ordering the pair makes it the same whichever blank the line names, and puts first the
          // one the message says is read.
          const std::size_t first = std::min(other, at->second), second = std::max(other, at->second);
          if (!warned.insert({first, second}).second) continue;
          warnings_.push_back({l.line, "the blanks at " + id_text(blanks_[first].blank_id()) + " and " +
                                           id_text(blanks_[second].blank_id()) +
                                           " have the same calculation key (the low bytes of row and column): "
                                           "a calculation naming either reads the blank at " +
                                           id_text(blanks_[first].blank_id()) + ", the first in table order"});
        }
      }
    }
  }

 private:
  // The target, the assigned blanks and both ends of each range; the blanks between the ends are
  // not listed.
  static std::vector<BlankId> places_of(const CalcDescription& c) {
    std::vector<BlankId> out{c.target};
    for (const auto& v : c.variables) {
      if (v) out.push_back(*v);
    }
    for (const auto& r : c.ranges) {
      if (!r) continue;
      out.push_back(r->first);
      out.push_back(r->last);
    }
    return out;
  }

  void fail(std::string what) { errors_.push_back({line_, std::move(what)}); }

  // Null when the form has no blank there; otherwise a pointer into the caller's vector.
  const BlankRecord* blank_at(const BlankId& id) const {
    auto it = position_.find(id);
    return it == position_.end() ? nullptr : &blanks_[it->second];
  }

  // A key's first byte 0 reads as "no blank": the calculation would be lost.
  bool key_usable(const std::string& what, const BlankId& id) {
    if (id[1] != 0) return true;
    fail(what + " " + id_text(id) + " is on a row whose low byte is 0 (row 256, 512, ...): a calculation key "
         "keeps only that byte and 0 reads as no blank, so the calculation would be lost; move the blank");
    return false;
  }

  // Each test needs the one before it to hold, so only the first fault of a target is reported.
  void check_target(const BlankId& id) {
    const BlankRecord* b = blank_at(id);
    if (!b) return fail("the calculated blank " + id_text(id) + " is not a blank of this form");
    if (b->origin() != 'C') return fail("the blank at " + id_text(id) + " is not a calculated blank (origin C)");
    if (b->type() != 'N') return fail("the calculated blank at " + id_text(id) + " is not a number blank (type N)");
    key_usable("the calculated blank", id);
  }

  // A blank a calculation reads: a number blank other than its target.
  bool check_operand(const std::string& what, const BlankId& id, const BlankId& target) {
    const BlankRecord* b = blank_at(id);
    if (!b) {
      fail(what + " " + id_text(id) + " is not a blank of this form");
      return false;
    }
    if (b->type() != 'N') {
      fail(what + " " + id_text(id) + " is not a number blank (type N)");
      return false;
    }
    // Compares whole places, not keys, so another blank that merely shares the target's key is let
    // through here.
    if (id == target) {
      fail(what + " " + id_text(id) + " is the calculated blank itself");
      return false;
    }
    return key_usable(what, id);
  }

  void check_range(const std::string& name, const CalcRangePlaces& r, const BlankId& target) {
    // Both ends are checked before either result is looked at, so faults at both ends are reported
    // together.
    const bool first_ok = check_operand(name + "'s first blank", r.first, target);
    const bool last_ok = check_operand(name + "'s last blank", r.last, target);
    if (!first_ok || !last_ok) return;
    const BlankRecord& first = *blank_at(r.first);
    const BlankRecord& last = *blank_at(r.last);
    // Equal ends are refused as well, since a place does not come before itself: a range needs two
    // different blanks.
    if (!(r.first < r.last)) {
      return fail(name + "'s last blank " + id_text(r.last) + " does not come after its first blank " +
                  id_text(r.first) + " (rows from the top, then columns from the left)");
    }
    // With the order above already settled, being on one row means that the last blank lies to the
    // right of the first.
    if (r.direction == 'H' && first.row() != last.row()) {
      fail(name + " runs along a row (H) but " + id_text(r.first) + " and " + id_text(r.last) +
           " are on different rows");
    } else if (r.direction == 'V' && first.column() != last.column()) {
      fail(name + " runs down a column (V) but " + id_text(r.first) + " and " + id_text(r.last) +
           " are in different columns");
    }
  }

  const std::vector<BlankRecord>& blanks_;
  std::vector<TextError>& errors_;
  std::vector<TextError>& warnings_;
  // From a blank's place to its index in blanks_.
  std::map<BlankId, std::size_t> position_;
  int line_ = 0;
};

}  // namespace

// Runs the single-line checks, then looks for clashes between lines, then for blanks nobody
// calculates, and sorts at the end. Refused lines are in the returned list too, so a caller must
// look at errors before using it.
std::vector<CalcDescription> check_calcs(const std::vector<BlankRecord>& blanks, const std::vector<int>& blank_lines,
                                         std::vector<CalcLine> lines, std::vector<TextError>& errors,
                                         std::vector<TextError>& warnings) {
  CalcChecker checker(blanks, errors, warnings);
  std::map<BlankId, int> line_of_target;
  std::map<records::BlankKey, int> line_of_key;
  std::set<BlankId> named;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const CalcLine& l = lines[n];
    // Recorded even when the line turns out faulty, so its blank is not also reported as having no
    // calc line.
    named.insert(l.calc.target);
    // Equality and not "at least", so the limit is reported once, on the 101st line, however many
    // follow.
    if (n == kMaxCalcs) {
      errors.push_back({l.line, "a form holds at most " + std::to_string(kMaxCalcs) + " calculations"});
    }
    // A refused line claims neither its blank nor its key, so a later correct line for the same
    // blank is no duplicate.
    if (!checker.check(l)) continue;
    // The same blank is looked for first, the same key only for a new blank. Targets 44,20 and
    // 300,20 are different blanks, so the second passes here and is stopped by the key.
    if (auto [it, fresh] = line_of_target.emplace(l.calc.target, l.line); !fresh) {
      errors.push_back({l.line, "the blank at " + id_text(l.calc.target) + " has a calculation already, on line " +
                                    std::to_string(it->second)});
    } else if (auto [k, new_key] = line_of_key.emplace(key_of(l.calc.target), l.line); !new_key) {
      errors.push_back({l.line, "the calculated blank at " + id_text(l.calc.target) +
                                    " has the calculation key (the low bytes of row and column) of the one on "
                                    "line " + std::to_string(k->second) +
                                    ", and the calculation file holds one calculation per key"});
    }
  }
  checker.warn_key_aliases(lines);

  for (std::size_t i = 0; i < blanks.size(); ++i) {
    if (blanks[i].origin() == 'C' && !named.count(blanks[i].blank_id())) {
      warnings.push_back({i < blank_lines.size() ? blank_lines[i] : 0,
                          "the calculated blank at " + id_text(blanks[i].blank_id()) +
                              " has no calc line: it is never calculated"});
    }
  }

  // Has to follow the messages above, since the loop below moves the calculations out of lines.
  // Being stable, it leaves lines with the same target in the order they were written.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const CalcLine& x, const CalcLine& y) { return x.calc.target < y.calc.target; });
  std::vector<CalcDescription> out;
  for (auto& l : lines) out.push_back(std::move(l.calc));
  return out;
}

}  // namespace formtext
