// A stored date (year first) shown as month/day/year.
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// Offsets of the stored text in the order they are shown: MM/DD/YY.
constexpr int kShownOrder[8] = {3, 4, 5, 6, 7, 2, 0, 1};
constexpr int kDigitOffsets[6] = {0, 1, 3, 4, 6, 7};

}  // namespace

void show_date(Quorvel& q, int row, int col, uint8_t attr, const char* value, int skip, int width) {
  bool empty = true;
  for (int off : kDigitOffsets) empty = empty && value[off] == 0;
  if (empty) return;
  for (int i = skip; i < 8 && i - skip < width; ++i) {
    const char c = value[kShownOrder[i]];
    if (c != 0) put_char(q, row, col + i - skip, attr, static_cast<uint8_t>(c));
  }
}

}  // namespace qv
