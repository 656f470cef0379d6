// The line editor of short prompts: a text of at most `width` characters
// edited in place on one row.
#include <cstring>

#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/edit_text.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

bool ends_line_edit(const Quorvel& q, uint16_t key) {
  switch (key) {
    case key::kTab:
    case key::kEnter:
    case key::kEsc:
    case key::kShiftTab:
    case key::kPgUp:
    case key::kPgDn:
      return true;
    default:
      return in_caller_exit_keys(q, key);
  }
}

}  // namespace

uint16_t edit_line(Quorvel& q, int row, int col, uint8_t attr, int width, uint8_t pad_char,
                   uint8_t pad_attr, char* text) {
  CursorGuard keep_cursor(q);
  normal_cursor(q);
  if (static_cast<int>(std::strlen(text)) > width) text[width] = '\0';
  int len = static_cast<int>(std::strlen(text));
  draw_field_text(q, row, col, attr, text, len, 0, pad_char, pad_attr);
  auto redraw = [&] {
    const int old_len = len;
    len = static_cast<int>(std::strlen(text));
    draw_field_text(q, row, col, attr, text, len, old_len, pad_char, pad_attr);
  };

  // Cursor index within the field, 0 to width - 1; End on a full text puts it
  // just past the field, where typing does nothing and Backspace takes the
  // last character.
  int p = 0;
  bool insert = false;
  for (;;) {
    set_cursor(q, row, col + p);
    const uint16_t k = read_whole_key(q);
    if (is_printable_key(k)) {
      if (p >= width) continue;
      place_char(text, p, static_cast<char>(k), insert || p >= len, width);
      redraw();
      if (p == width - 1) {
        q.keys.last_key = key::kTab;
        return key::kTab;
      }
      ++p;
      continue;
    }
    switch (k) {
      case key::kBackspace:
        if (len == 0) break;
        remove_char(text, p > 0 ? p - 1 : 0);
        redraw();
        if (p > 0) --p;
        break;
      case key::kDel:
        if (p >= len) break;
        remove_char(text, p);
        redraw();
        break;
      case key::kHome:
        p = 0;
        break;
      case key::kEnd:
        p = len;
        break;
      case key::kLeft:
        if (p > 0) --p;
        break;
      case key::kRight:
        if (p < len && p < width - 1) ++p;
        break;
      case key::kIns:
        toggle_insert_mode(q, insert);
        break;
      default:
        if (ends_line_edit(q, k)) {
          q.keys.last_key = k;
          return k;
        }
        break;
    }
  }
}

}  // namespace qv
