// One form per row: the template, the record's fields, and the row names kept
// beside the screen.
#include "quorvel/catalog/form_rows.h"

#include <algorithm>
#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kTemplateCol = 3;
constexpr const char* kRowTemplate =
    " ________   ________________________________________   _   _   _____     _";
constexpr int kNameCol = 4, kDescriptionCol = 15, kLineSpacingCol = 58, kCharSpacingCol = 62,
              kCycleCol = 66, kFeedTypeCol = 76;
constexpr std::size_t kCycleWidth = 5;
// Scrolling moves the fields only; the columns left and right of them are the
// same on every row.
constexpr int kScrollLeft = 4, kScrollRight = 78;
constexpr int kClearLeft = 1, kClearRight = 78;

void put_flag(Quorvel& q, int row, int col, uint8_t flag) {
  if (flag != 0) put_char(q, row, col, attr_normal(q), flag);
}

// Copies to keep, right-aligned in five places filled with "_" on the left.
std::string cycle_text(const std::string& copies) {
  std::string text = copies.substr(0, kCycleWidth);
  return std::string(kCycleWidth - text.size(), '_') + text;
}

}  // namespace

void draw_form_row(Quorvel& q, int row) {
  const records::FormIndexRecord& r = q.index.record;
  const uint8_t normal = attr_normal(q);
  put_text(q, row, kTemplateCol, normal, kRowTemplate);
  put_text(q, row, kNameCol, normal, r.name());
  put_text(q, row, kDescriptionCol, normal, r.description());
  put_flag(q, row, kLineSpacingCol, r.line_spacing());
  put_flag(q, row, kCharSpacingCol, r.char_spacing());
  put_text(q, row, kCycleCol, normal, cycle_text(r.copies_to_keep()));
  put_flag(q, row, kFeedTypeCol, r.feed_type());
  q.catalog.name_at(row) = r.name();
}

void scroll_form_rows(Quorvel& q, bool up) {
  scroll_window(q, kFirstFormRow, kScrollLeft, kLastFormRow, kScrollRight, up ? 1 : -1, attr_normal(q));
  auto& names = q.catalog.row_names;
  if (up) {
    std::rotate(names.begin(), names.begin() + 1, names.end());
    names.back().clear();
  } else {
    std::rotate(names.rbegin(), names.rbegin() + 1, names.rend());
    names.front().clear();
  }
}

void clear_form_rows(Quorvel& q, int from) {
  if (from > kLastFormRow) return;
  fill_window(q, from, kClearLeft, kLastFormRow, kClearRight, attr_normal(q));
  for (int row = from; row <= kLastFormRow; ++row) q.catalog.name_at(row).clear();
}

}  // namespace qv
