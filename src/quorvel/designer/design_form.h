#pragma once
// Making a stored form the one the designer works on.
#include <string_view>

namespace qv {

struct Quorvel;

// The form `name` becomes current as Use makes it (catalog record,
// index_state 2, file names, layout, page marks, calculations). False, with
// the message shown, when its record or layout cannot be read.
bool open_design_form(Quorvel& q, std::string_view name);
// The current form's stored layout and calculations again, dropping the
// changes made in the designer.
void reload_design_form(Quorvel& q);

}  // namespace qv
