// Text operations shared by the two field editors.
#include "quorvel/ui/edit_text.h"

#include <cstring>

#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

// The upper bound leaves out 127, Ctrl+Backspace, and the extended keys, whose codes are multiples
// of 256.
bool is_printable_key(uint16_t key) { return key >= 32 && key <= 126; }

bool in_caller_exit_keys(const Quorvel& q, uint16_t key) {
  for (const uint16_t* k = q.keys.exit_keys; k && *k != kEndOfKeyList; ++k) {
    if (*k == key) return true;
  }
  return false;
}

void place_char(char* text, int at, char ch, bool shift, int limit) {
  const int len = static_cast<int>(std::strlen(text));
  if (shift) {
    // The buffer needs limit + 1 bytes. With "abc", limit 3 and at 0, kept is 2: "ab" moves right,
    // the NUL lands at index 3 and the result is "xab".
    const int kept = len < limit ? len : limit - 1;  // characters that stay in the text
    for (int i = kept; i > at; --i) text[i] = text[i - 1];
    text[kept + 1] = '\0';
  }
  // Without shift the NUL is not moved, so callers must ask for a shift when `at` is the end of
  // the text.
  text[at] = ch;
}

void remove_char(char* text, int at) {
  const int len = static_cast<int>(std::strlen(text));
  if (at < 0 || at >= len) return;
  // The len - at bytes include the closing NUL.
  std::memmove(text + at, text + at + 1, static_cast<std::size_t>(len - at));
}

void draw_field_text(Quorvel& q, int row, int col, uint8_t attr, const char* text, int len, int drawn,
                     uint8_t pad_char, uint8_t pad_attr) {
  if (len > 0) write_cells(q, reinterpret_cast<const uint8_t*>(text), len, row, col, attr);
  if (drawn > len) put_char_run(q, row, col + len, pad_attr, pad_char, drawn - len);
}

void toggle_insert_mode(Quorvel& q, bool& insert) {
  insert = !insert;
  if (insert) {
    insert_cursor(q);
  } else {
    normal_cursor(q);
  }
}

}  // namespace qv
