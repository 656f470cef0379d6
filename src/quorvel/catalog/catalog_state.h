#pragma once
// State of the form list: the current row and the names of the forms shown.
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kFirstFormRow = 4;
constexpr int kLastFormRow = 20;
constexpr int kFormRows = kLastFormRow - kFirstFormRow + 1;

struct CatalogState {
  // The row of the selection cursor (4 to 20); kept for the whole run.
  int16_t current_row = kFirstFormRow;
  // The name of the form drawn on each row 4..20 as stored in its record
  // (empty for a row without a form), so that a name holding "_", the fill
  // character of the rows, is still selected whole.
  std::array<std::string, kFormRows> row_names{};

  std::string& name_at(int row) { return row_names[static_cast<std::size_t>(row - kFirstFormRow)]; }
  const std::string& name_at(int row) const { return row_names[static_cast<std::size_t>(row - kFirstFormRow)]; }
  bool holds_form(int row) const { return !name_at(row).empty(); }
};

}  // namespace qv
