#pragma once
// A pick list's fetch routine over a table in memory (the hot keys, the blank
// table). Hand it to a PickList as std::ref(fetch), so that after the list
// closes row() tells which row of the table was chosen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class TablePickFetch {
 public:
  using RowText = std::function<std::string(int row)>;
  using RowFilter = std::function<bool(int row)>;

  // Rows 0 to rows - 1; the rows `accept` admits (every row when none is
  // given) are the items, in table order, each shown as text(row).
  TablePickFetch(int rows, RowText text, RowFilter accept = {});
  // Every text is one item.
  explicit TablePickFetch(std::vector<std::string> items);

  std::optional<std::string> operator()(int direction, int16_t& status);

  // The row of the current item; -1 while there is none.
  int row() const { return row_; }

 private:
  // The first admitted row from `from` on, in steps of `step` (+1 or -1); -1 when none.
  int find(int from, int step) const;
  std::string text_of(int row) const;

  int rows_;
  RowText text_;
  RowFilter accept_;
  std::vector<std::string> items_;
  int row_ = -1;
};

}  // namespace qv
