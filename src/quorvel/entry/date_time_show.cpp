// A stored date (year first) shown as month/day/year.
#include "quorvel/entry/date_value.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

void show_date(Quorvel& q, int row, int col, uint8_t attr, const char* value, int skip, int width) {
  if (!date_time_has_parts(value)) return;
  for (int i = skip; i < 8 && i - skip < width; ++i) {
    const char c = value[kDateShownOrder[i]];
    if (c != 0) put_char(q, row, col + i - skip, attr, static_cast<uint8_t>(c));
  }
}

}  // namespace qv
