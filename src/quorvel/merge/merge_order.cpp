/*
 * Lists the table's slot numbers and, for a custom screen, sorts those numbers by row and then
 * column.
 */
#include "quorvel/merge/merge_order.h"

#include <algorithm>
#include <numeric>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/program.h"

namespace qv {

std::vector<int16_t> merge_order(Quorvel& q) {
  std::vector<int16_t> order(static_cast<std::size_t>(std::min(used_blank_count(q.blanks), kMaxBlanks)));
  std::iota(order.begin(), order.end(), int16_t{0});
  if (custom_screen_in_use(q)) {
    // Stable, so blanks with the same place, such as several at 0, 0, keep their table order.
    std::stable_sort(order.begin(), order.end(), [&](int16_t a, int16_t b) {
      const records::BlankRecord& x = q.blanks[a];
      const records::BlankRecord& y = q.blanks[b];
      if (x.screen_row() != y.screen_row()) return x.screen_row() < y.screen_row();
      return x.screen_col() < y.screen_col();
    });
  }
  return order;
}

}  // namespace qv
