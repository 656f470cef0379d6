// Any text typed as a formula: the check must not fail, must be stable (a
// checked text checks the same again), and what it accepts must be a
// definition the loader runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quorvel/calc/calc_def_check.h"
#include "quorvel/calc/formula_check.h"
#include "records/calc_def.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The formula field holds 80 characters.
  std::string formula(reinterpret_cast<const char*>(data), size < 80 ? size : 80);
  const bool valid = qv::check_formula(formula);
  for (char c : formula) check(c != ' ' && c != '\t' && c != '$' && c != ',' && !(c >= 'a' && c <= 'z'));

  std::string again = formula;
  check(qv::check_formula(again) == valid);
  check(again == formula);

  if (valid && formula.find('\0') == std::string::npos) {
    records::CalcDef def;
    def.set_target(records::make_blank_key(1, 1));
    def.set_formula(formula);
    check(qv::check_calc_def(def) == qv::CalcProblem::kOk);
  }
  return 0;
}
