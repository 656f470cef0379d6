#pragma once
// Where the list entry screen shows each blank: rows 2 to 20, name at column
// 2, value after the name and its colon.
#include <algorithm>

#include "records/blank_record.h"

namespace qv {

struct Quorvel;

constexpr int kListFirstRow = 2;
constexpr int kListLastRow = 20;
constexpr int kListRows = kListLastRow - kListFirstRow + 1;
constexpr int kListNameCol = 2;

inline int list_name_length(const records::BlankRecord& b) { return static_cast<int>(b.name().size()); }
inline int list_value_col(const records::BlankRecord& b) { return list_name_length(b) + 4; }
// The field a value is edited in: at most 72 - name length columns.
inline int list_field_width(const records::BlankRecord& b) {
  return std::max(0, std::min(72 - list_name_length(b), static_cast<int>(b.length())));
}

// The number of blanks before the end marker; the list never reaches past the
// kMaxBlanks a layout holds, even in a table whose end marker is missing.
int table_blank_count(const Quorvel& q);
// Draws the list screen with the page that shows `blank` (first on the
// page, or the last full page).
void show_list_page_of(Quorvel& q, int blank);
// The row of `blank` on the list page now shown, or -1 when it is not on it.
int list_row_of(const Quorvel& q, int blank);

}  // namespace qv
