#pragma once
// The per-form files and the layout database (NAME.FEL).
#include <cstdint>

namespace qv {

struct Quorvel;

void form_file_names(Quorvel& q);   // layout, copies and page-mark names of the current form
int16_t load_layout(Quorvel& q);    // the open layout database into the blank table

}  // namespace qv
