#pragma once
// A page as lines of characters: every character at its place rounded to a
// grid of `line_in` inch lines and `column_in` inch columns, or narrower
// columns on a line with narrower characters (condensed text stays readable);
// a later character over an earlier one, trailing blanks dropped. For a
// quick look in the terminal.
#include <string>
#include <vector>

#include "quorvel/preview/job_interpreter.h"

namespace qv::preview {

std::vector<std::string> text_page(const PreviewPage& page, double column_in = 0.1, double line_in = 1.0 / 6);

}  // namespace qv::preview
