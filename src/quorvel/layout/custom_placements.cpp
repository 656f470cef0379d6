/*
 * Repairs stored custom-screen placements in two passes over the table's blanks. The first moves
 * each placed blank inside its row or takes it off the screen; the second decides whether the
 * stored entry positions can be trusted for order, then writes new ones to the blanks and to
 * `order`.
 */
#include "quorvel/layout/custom_placements.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

// Keeps a placement inside the screen; false when it cannot be kept.
bool settle_place(records::BlankRecord& b) {
  const int row = b.screen_row(), length = b.length();
  if (row < 0 || row >= kCustomScreenRows || length < 1 || length > kCustomScreenCols) return false;
  // Length 10 at column 130 moves to 136 - 10 = 126. The length check above keeps the upper bound
  // from falling below 0, as clamp requires.
  const int col = std::clamp<int>(b.screen_col(), 0, kCustomScreenCols - length);
  if (col != b.screen_col()) b.set_screen_col(static_cast<int16_t>(col));
  return true;
}

}  // namespace

int16_t settle_custom_placements(BlankTable& table, std::span<int16_t> order) {
  std::fill(order.begin(), order.end(), int16_t{0});
  std::vector<int> placed;
  for (int i : used_blank_positions(table)) {
    records::BlankRecord& b = table[i];
    if (b.on_custom_screen() == 0) continue;
    if (settle_place(b)) {
      placed.push_back(i);
    } else {
      b.set_on_custom_screen(0);
    }
  }

  std::vector<int> by_position = placed;
  std::stable_sort(by_position.begin(), by_position.end(),
                   [&](int a, int b) { return table[a].entry_position() < table[b].entry_position(); });
  bool numbered = true;
  for (std::size_t i = 0; i < by_position.size(); ++i) {
    const int16_t p = table[by_position[i]].entry_position();
    // Sorting made equal positions neighbours, so comparing with the one before finds every
    // repeat.
    if (p < 1 || (i > 0 && p == table[by_position[i - 1]].entry_position())) numbered = false;
  }
  const std::vector<int>& in_order = numbered ? by_position : placed;

  // Entry 0 of `order` belongs to no position and stays 0.
  const std::size_t n = std::min(in_order.size(), order.size() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const int16_t position = static_cast<int16_t>(i + 1);
    table[in_order[i]].set_entry_position(position);
    order[static_cast<std::size_t>(position)] = static_cast<int16_t>(in_order[i]);
  }
  return static_cast<int16_t>(n);
}

}  // namespace qv
