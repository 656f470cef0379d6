// The key dialog and the Key command.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "quorvel/entry/entry.h"
#include "quorvel/entry/list_entry_layout.h"
#include "quorvel/entry/retrieval.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kMaxKeyTextLength = kKeyValueSize - 1;
constexpr int kDateTimeLength = 8;

// The next retrieval-key blank strictly after table position `after` (-1:
// from the first), wrapping once to the front; -1 when the form has none.
int next_key_blank(const Quorvel& q, int after) {
  const int count = table_blank_count(q);
  for (int step = 1; step <= count; ++step) {
    const int i = (after + step) % count;
    if (q.blanks[i].key_flag() == 'Y') return i;
  }
  return -1;
}

}  // namespace

uint16_t enter_key_value(Quorvel& q, int blank, KeyValue& value) {
  const records::BlankRecord& b = q.blanks[blank];
  const int row = list_row_of(q, blank);
  const int col = list_value_col(b);
  value.fill(0);
  if (b.type() == 'D' || b.type() == 'T') {
    // The date and time editors write into the copy buffer: they are given an
    // empty one of their own, and the copy in the buffer stays as it was.
    const CopyBuffer kept = q.copy;
    q.copy.clear();
    const uint16_t k = b.type() == 'D' ? edit_date_blank(q, row, col, attr_entry(q), blank)
                                       : edit_time_blank(q, row, col, attr_entry(q), blank);
    std::memcpy(value.data(), q.copy.value(b.data_offset()), kDateTimeLength);
    q.copy = kept;
    return k;
  }
  const int width = std::min(list_field_width(b), kMaxKeyTextLength);
  const int chars = std::min<int>(std::max<int>(b.length(), 0), width);
  return edit_line(q, row, col, attr_entry(q), chars, '_', attr_entry(q), value.data());
}

int choose_key_value(Quorvel& q, KeyValue& value) {
  q.shell.nav_key = 0;
  q.copy.clear();
  int candidate = -1;
  for (;;) {
    const int blank = next_key_blank(q, candidate);
    if (blank < 0) {
      show_message(q, msg::kNoKeyDefined);
      return -1;
    }
    candidate = blank;
    q.shell.nav_key = q.blanks[blank].key_number();
    show_list_page_of(q, blank);
    show_prompt(q, msg::kEnterKeyPrompt);
    const uint16_t k = enter_key_value(q, blank, value);
    if (k == key::kEsc) return -1;
    if (value[0] != 0) return blank;
  }
}

void key_retrieve(Quorvel& q) {
  const OperatorCopy kept = keep_operator_copy(q);
  q.shell.defaults_mode = false;
  q.shell.locate_mode = false;
  q.shell.nav_key = 0;
  KeyValue value{};
  // Cancelled, or nothing at or after the value: the operator's copy stays,
  // and so does the place a Save stores it; nav_key keeps the key offered last.
  auto give_operator_copy_back = [&](int16_t key, int16_t status) {
    restore_operator_copy(q, kept);
    q.shell.locate_mode = false;
    q.shell.nav_key = key;
    if (status == 0) clear_bottom_line(q);
    else show_message(q, msg::kNoCopies, status);
    q.entry.display_only = true;
    run_entry(q);
  };
  if (choose_key_value(q, value) < 0) {
    give_operator_copy_back(q.shell.nav_key, 0);
    return;
  }
  const int16_t key = q.shell.nav_key;
  if (const int16_t st = db_get_ge(q, q.index.copies_path, key, std::string_view(value.data())); st != 0) {
    give_operator_copy_back(key, st);
    return;
  }
  q.shell.copy_state = 2;
  q.shell.defaults_mode = q.copy.holds_default_copy();
  clear_bottom_line(q);
  run_entry(q);
}

}  // namespace qv
