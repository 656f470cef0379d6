#pragma once
// The order of the fields on a merge line.
#include <cstdint>
#include <vector>

namespace qv {

struct Quorvel;

// The table slots of the form's blanks in merge order: table order, or, while
// the custom entry screen is in use, the blanks not placed on it (screen
// place 0, 0) first in table order and then the placed ones in screen order.
// The table itself is never reordered: calculations refer to its slots.
std::vector<int16_t> merge_order(Quorvel& q);

}  // namespace qv
