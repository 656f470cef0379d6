#pragma once
// Helpers of the tests that work on a form's blanks and their values: blanks
// appended to the blank table, each value placed in the copy buffer after the
// one before.
#include <cstring>
#include <string>
#include <string_view>

#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/program.h"

namespace qv::entry_test {

// Writes `value` and its ending NUL where the blank's value lives.
inline void set_value(Quorvel& q, int blank, std::string_view value) {
  char* to = q.copy.value(q.blanks[blank].data_offset());
  std::memcpy(to, value.data(), value.size());
  to[value.size()] = '\0';
}

inline std::string value_of(Quorvel& q, int blank) { return q.copy.value(q.blanks[blank].data_offset()); }

// Appends a blank at (row, column) after the blanks in the table, with the
// defaults of a new blank, `length`, `type` and `value`; the value goes just
// after the last blank's (at the first value offset in an empty table) and
// the end marker after the blank. Returns its position.
inline int append_blank(Quorvel& q, uint16_t row, uint16_t column, int length, char type = 'L',
                        std::string_view value = "") {
  BlankTable& t = q.blanks;
  const int i = t.blank_count;
  const int offset = i == 0 ? kFirstValueOffset : t[i - 1].data_offset() + t[i - 1].length() + 1;
  init_new_blank(t[i], row, column);
  t[i].set_length(static_cast<int16_t>(length));
  t[i].set_type(static_cast<uint8_t>(type));
  t[i].set_data_offset(static_cast<uint16_t>(offset));
  t.blank_count = static_cast<int16_t>(i + 1);
  set_end_marker(t);
  set_value(q, i, value);
  return i;
}

}  // namespace qv::entry_test
