#pragma once
// The blanks' places on the custom entry screen as a stored layout gives
// them, made safe to use: every placed blank lies wholly inside the 200 x 136
// screen and the entry positions run 1..n without gaps or repeats.
#include <cstdint>
#include <span>

#include "quorvel/layout/blank_table.h"

namespace qv {

constexpr int kCustomScreenRows = 200;
constexpr int kCustomScreenCols = 136;

// A blank placed on a row outside 0..199, or longer than a screen row, is
// taken off the screen; one that would run past the last column (or starts
// left of the first) is moved back inside its row. When the entry positions
// of the placed blanks repeat or are not positive, all are numbered 1..n in
// table order; otherwise gaps are closed keeping their order. `order`
// (indexed by entry position, at least 600 entries) gets the slot of each
// position. Returns n, the number of placed blanks.
int16_t settle_custom_placements(BlankTable& table, std::span<int16_t> order);

}  // namespace qv
