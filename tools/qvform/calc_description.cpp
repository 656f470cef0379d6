// A calculation of the description as the record the program stores.
#include "tools/qvform/form_text.h"

namespace formtext {

// Keeps the low bytes of row and column: row 300 (012Ch) gives 2Ch, the same as row 44.
records::BlankKey key_of(const records::BlankId& id) { return {id[1], id[3], 0}; }

records::CalcDef CalcDescription::record() const {
  records::CalcDef def;
  def.set_target(key_of(target));
  // The precision is a digit character, so '0' (30h) is stored and the value 0 means none was
  // given.
  if (precision != 0) def.set_precision(static_cast<char>(precision));
  def.set_formula(formula);
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (variables[i]) def.set_variable(i, key_of(*variables[i]));
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i]) def.set_range(i, {key_of(ranges[i]->first), key_of(ranges[i]->last), ranges[i]->direction});
  }
  def.set_calc_state(1);
  return def;
}

}  // namespace formtext
