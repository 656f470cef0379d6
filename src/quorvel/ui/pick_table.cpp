// The fetch routine over a table in memory.
#include "quorvel/ui/pick_table.h"

#include <utility>

#include "quorvel/ui/pick.h"

namespace qv {

TablePickFetch::TablePickFetch(int rows, RowText text, RowFilter accept)
    : rows_(rows), text_(std::move(text)), accept_(std::move(accept)) {}

TablePickFetch::TablePickFetch(std::vector<std::string> items)
    : rows_(static_cast<int>(items.size())), items_(std::move(items)) {}

int TablePickFetch::find(int from, int step) const {
  for (int r = from; r >= 0 && r < rows_; r += step) {
    if (!accept_ || accept_(r)) return r;
  }
  return -1;
}

std::string TablePickFetch::text_of(int row) const {
  return text_ ? text_(row) : items_[static_cast<std::size_t>(row)];
}

std::optional<std::string> TablePickFetch::operator()(int direction, int16_t& status) {
  status = 0;
  int found = -1;
  switch (direction) {
    case fetch_dir::kFirst:
      found = find(0, 1);
      break;
    case fetch_dir::kLast:
      found = find(rows_ - 1, -1);
      break;
    case fetch_dir::kNext:
      found = row_ < 0 ? -1 : find(row_ + 1, 1);
      break;
    case fetch_dir::kPrevious:
      found = row_ < 0 ? -1 : find(row_ - 1, -1);
      break;
    case fetch_dir::kCurrent:
      found = row_;
      break;
    default:
      break;
  }
  if (found < 0) {
    // The first and last of an empty table leave no current item; at either
    // end of the table the position stays.
    if (direction == fetch_dir::kFirst || direction == fetch_dir::kLast) row_ = -1;
    return std::nullopt;
  }
  row_ = found;
  return text_of(row_);
}

}  // namespace qv
