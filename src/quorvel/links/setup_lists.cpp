// The windows and item texts of the set-up lists, and the fit at the cursor.
#include "quorvel/links/setup_lists.h"

#include <functional>
#include <utility>

#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {
constexpr int16_t kTop = 12, kLeft = 1, kBottom = 16;
constexpr int kLastColumn = 999;
}  // namespace

PickList setup_list(Quorvel& q, const char* title, int16_t right, int16_t prompt_no, PickFetch fetch) {
  PickList list;
  list.top = kTop;
  list.left = kLeft;
  list.bottom = kBottom;
  list.right = right;
  // The fetch may be empty here as long as the caller assigns list.fetch before pick runs;
  // choose_table_row does so for the list it is given.
  list.fetch = std::move(fetch);
  list.title = title;
  list.prompt_no = prompt_no;
  list.window_attr = attr_normal(q);
  list.bar_attr = attr_reverse(q);
  list.frame_attr = attr_frame(q);
  list.title_attr = attr_title(q);
  return list;
}

std::string fit_item(const PickList& list, std::string text) {
  // Items are drawn from column left + 2 over right - left - 2 cells.
  const auto width = static_cast<std::size_t>(list.right - list.left - 2);
  // For right 46 the width is 46 - 1 - 2 = 43; a shorter text is left unpadded.
  if (text.size() > width) text.resize(width);
  return text;
}

std::string origin_item(const records::BlankRecord& blank) {
  return std::string(1, static_cast<char>(blank.origin())) + ": " + blank.name();
}

std::string link_item(const records::BlankRecord& blank) { return blank.linked_form() + ": " + blank.name(); }

int choose_table_row(Quorvel& q, PickList list, const TablePickFetch::RowText& text,
                     const TablePickFetch::RowFilter& accept) {
  TablePickFetch rows(used_blank_count(q.blanks), text, accept);
  // std::ref makes the list drive rows itself, not a copy, so rows.row() below gives the row pick
  // left it on.
  list.fetch = std::ref(rows);
  int16_t status = 0;
  if (!pick(q, list, status)) return -1;
  return rows.row();
}

bool fits_at_cursor(Quorvel& q, int length) {
  const DesignerState& d = q.designer;
  // The end column is exclusive: at column 990 a length of 10 fills 990 to 999 and fits, 11 does
  // not.
  bool fits = length >= 0 && d.cursor_col + length <= kLastColumn + 1;
  if (fits && d.next_blank >= 0) {
    const records::BlankRecord& next = q.blanks[d.next_blank];
    // A blank starting exactly where this one ends is no clash: from column 10, length 5 allows a
    // next blank at 15 but not at 14.
    if (next.row() == d.cursor_row && next.column() < d.cursor_col + length) fits = false;
  }
  if (!fits) {
    beep(q);
    show_message(q, msg::kBlankTooLong);
  }
  return fits;
}

}  // namespace qv
