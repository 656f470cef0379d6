// Choosing a form on the list with the cursor keys.
#include <cstring>
#include <string>

#include "platform/recman/record_manager.h"
#include "quorvel/catalog/catalog.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kPromptRow = 24;
constexpr int kPurposeCol = 41;
constexpr int kMarkerCol = 1;
constexpr int kBarCol = 3, kBarWidth = 74;  // columns 3 to 76
// One less than the number of rows, because show_page draws count + 1 of them.
constexpr int kPageCount = kFormRows - 1;

const char* purpose_word(int purpose) {
  switch (purpose) {
    case kPurposeUse: return "use";
    case kPurposeDelete: return "delete";
    case kPurposeCapture: return "capture";
    case kPurposeCopy: return "copy";
    default: return "";
  }
}

void show_cursor_bar(Quorvel& q, int row) {
  const char marker[] = {'-', '\x10', '\0'};
  put_text(q, row, kMarkerCol, attr_normal(q), marker);
  paint_attr(q, row, kBarCol, attr_bright(q), kBarWidth);
}

void hide_cursor_bar(Quorvel& q, int row) {
  put_text(q, row, kMarkerCol, attr_normal(q), "  ");
  paint_attr(q, row, kBarCol, attr_normal(q), kBarWidth);
}

// Positions the index on the form shown at `row`; false when there is none.
bool find_row_form(Quorvel& q, int row) {
  const std::string& name = q.catalog.name_at(row);
  // The index may stand on another record after earlier moves, so it is placed by the row's name
  // before a relative read. An empty name is not looked up.
  return !name.empty() && db_get_equal(q, q.shell.form_index_path, 0, name) == 0;
}

// The search stops at row 4 even when that row is empty, so the result is a valid row for an empty
// list too.
int last_filled_row(const Quorvel& q) {
  int row = kLastFormRow;
  while (row > kFirstFormRow && !q.catalog.holds_form(row)) --row;
  return row;
}

// Above row 4 an earlier form is scrolled in and the cursor stays, now on that form. When there is
// none, the cursor wraps to the last form on the page.
void move_up(Quorvel& q) {
  int16_t& row = q.catalog.current_row;
  if (row > kFirstFormRow) {
    --row;
    return;
  }
  if (!find_row_form(q, row)) return;
  if (show_page(q, kFirstFormRow, 1, PageDirection::kBackward, "") == platform::recman_status::kEndOfFile) {
    row = static_cast<int16_t>(last_filled_row(q));
  }
}

void move_down(Quorvel& q) {
  int16_t& row = q.catalog.current_row;
  if (row < kLastFormRow) {
    // An empty next row means the forms end here, so the cursor wraps to row 4. It also does so on
    // an empty list.
    row = q.catalog.holds_form(row + 1) ? static_cast<int16_t>(row + 1) : static_cast<int16_t>(kFirstFormRow);
    return;
  }
  if (!find_row_form(q, row)) return;
  // A form that scrolls in takes row 20, so the cursor row changes only when the index has ended.
  if (show_page(q, kLastFormRow, 1, PageDirection::kForward, "") == platform::recman_status::kEndOfFile) {
    row = kFirstFormRow;
  }
}

// The cursor goes to row 4 even when no earlier page exists. With only three earlier forms the
// list moves down three rows, and the rest of the page stays in view.
void page_up(Quorvel& q) {
  q.catalog.current_row = kFirstFormRow;
  if (find_row_form(q, kFirstFormRow)) show_page(q, kFirstFormRow, kPageCount, PageDirection::kBackward, "");
}

void page_down(Quorvel& q) {
  const std::string last = q.catalog.name_at(kLastFormRow);
  if (last.empty()) return;
  // Without a form after row 20's the page is left as it is; otherwise the new page starts with
  // that next form and does not repeat the last one.
  if (db_get_greater(q, q.shell.form_index_path, 0, last) != 0) return;
  // show_page takes a view, and its reads refill the index record, so the name is kept in a string
  // of its own.
  const std::string next = q.index.record.name();
  show_page(q, kFirstFormRow, kPageCount, PageDirection::kForward, next);
}

}  // namespace

// Loops over keys until Enter, Esc or an Alt letter ends it; `name` is written only on Enter. The
// cursor row lives in the catalog state, so the next call starts where this one ended.
uint16_t select_form(Quorvel& q, char* name, int purpose) {
  show_prompt(q, msg::kSelectForm);
  put_text(q, kPromptRow, kPurposeCol, attr_prompt(q), purpose_word(purpose));

  // A reference, so the moves made by the helpers are seen here at once.
  int16_t& row = q.catalog.current_row;
  if (row < kFirstFormRow || row > kLastFormRow) row = kFirstFormRow;
  for (;;) {
    const int shown_at = row;
    show_cursor_bar(q, shown_at);
    const uint16_t k = read_key(q);
    // The bar is removed before the key is handled, because a move may scroll the rows and would
    // carry the highlight along.
    hide_cursor_bar(q, shown_at);
    switch (k) {
      case key::kEnter: {
        const std::string& chosen = q.catalog.name_at(row);
        // Zeroing 9 bytes and copying at most 8 keeps the name terminated. A row without a form
        // gives an empty name, still with Enter.
        std::memset(name, 0, 9);
        std::memcpy(name, chosen.data(), std::min<std::size_t>(chosen.size(), 8));
        return key::kEnter;
      }
      case key::kEsc: return key::kEsc;
      case key::kUp: move_up(q); break;
      case key::kDown: move_down(q); break;
      case key::kPgUp: page_up(q); break;
      case key::kPgDn: page_down(q); break;
      case key::kCtrlPgDn:
        // An empty row 20 means the page is not full, and the key then does nothing. The cursor
        // keeps its row in either case.
        if (q.catalog.holds_form(kLastFormRow)) show_page(q, kFirstFormRow, kPageCount, PageDirection::kLast, "");
        break;
      // The empty name sorts before the others, so the read for a name at or after it starts at
      // the first form.
      case key::kCtrlPgUp: show_page(q, kFirstFormRow, kPageCount, PageDirection::kForward, ""); break;
      default:
        // An Alt letter is stored as the last key and handed to the menu. The caller gets Esc, so
        // for it the selection counts as cancelled.
        if (alt_letter_index(k) >= 0) {
          q.keys.last_key = k;
          alt_letter_to_menu(q);
          return key::kEsc;
        }
        break;
    }
  }
}

}  // namespace qv
