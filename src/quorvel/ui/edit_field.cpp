// The scrolling field editor of blank values: a text of at most `max_len`
// characters shown through a window of `width` columns.
#include <algorithm>
#include <cstring>

#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/edit_text.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

bool ends_field_edit(const Quorvel& q, uint16_t key) {
  switch (key) {
    case key::kTab:
    case key::kEnter:
    case key::kEsc:
    case key::kShiftTab:
    case key::kUp:
    case key::kPgUp:
    case key::kDown:
    case key::kPgDn:
    case key::kCtrlEnd:
    case key::kCtrlPgDn:
    case key::kCtrlPgUp:
      return true;
    default:
      return alt_letter_index(key) >= 0 || in_caller_exit_keys(q, key);
  }
}

}  // namespace

uint16_t edit_field(Quorvel& q, int row, int col, uint8_t attr, int width, uint8_t pad_char,
                    uint8_t pad_attr, char* text, int max_len) {
  CursorGuard keep_cursor(q);
  normal_cursor(q);
  if (static_cast<int>(std::strlen(text)) > max_len) text[max_len] = '\0';
  const bool scrolls = max_len > width;

  int i = 0;      // cursor index in the text
  int s = 0;      // index of the first visible character
  int shown = 0;  // cells of the field the text covers on screen
  auto length = [&] { return static_cast<int>(std::strlen(text)); };
  auto redraw = [&] {
    const int visible = std::clamp(length() - s, 0, width);
    draw_field_text(q, row, col, attr, text + s, visible, shown, pad_char, pad_attr);
    shown = visible;
  };
  redraw();

  bool insert = false;
  for (;;) {
    set_cursor(q, row, col + (i - s));
    const uint16_t k = read_whole_key(q);
    const int len = length();
    if (is_printable_key(k)) {
      if (i >= max_len) continue;
      place_char(text, i, static_cast<char>(k), insert || i >= len, max_len);
      if (i == max_len - 1) {
        redraw();
        q.keys.last_key = key::kEnter;
        return key::kEnter;
      }
      ++i;
      if (scrolls && i - s >= width) ++s;
      redraw();
      continue;
    }
    switch (k) {
      case key::kBackspace:
        if (i == 0) break;
        if (i == s) --s;  // at the left edge of a scrolled field
        remove_char(text, i - 1);
        --i;
        redraw();
        break;
      case key::kDel:
        if (i >= len) break;
        remove_char(text, i);
        redraw();
        break;
      case key::kHome:
        i = 0;
        if (s != 0) {
          s = 0;
          redraw();
        }
        break;
      case key::kEnd:
        i = len;
        if (len < width) {
          if (s != 0) {
            s = 0;
            redraw();
          }
        } else {
          // The last `width` characters, the cursor just after them.
          s = len - width;
          redraw();
        }
        break;
      case key::kLeft:
        if (i == 0) break;
        if (i == s) {
          --s;
          redraw();
        }
        --i;
        break;
      case key::kRight:
        if (i >= len) break;
        if (i - s < width - 1) {
          ++i;
        } else if (scrolls) {
          ++s;
          ++i;
          redraw();
        }
        break;
      case key::kIns:
        toggle_insert_mode(q, insert);
        break;
      default:
        if (ends_field_edit(q, k)) {
          q.keys.last_key = k;
          return k;
        }
        break;
    }
  }
}

}  // namespace qv
