// Painting the custom screen: the cursor over the image, typed labels, lines
// drawn with the arrow keys, and rows and cells opened and closed with the
// blanks on them following.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "quorvel/designer/screen_editor_parts.h"
#include "quorvel/designer/screen_lines.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kStatusRow = 24;
constexpr int kMenuRow = 22;
constexpr int kLastRow = kScreenImageRows - 1;
constexpr int kLastCol = kScreenImageCols - 1;
// The order matters three times over: F3 and F4 step through these values modulo 4, kModeNames is
// indexed by them, and draw_line_cell passes kSingle or kDouble on to line_char.
enum Mode { kSingle = 0, kDouble = 1, kErase = 2, kCharacters = 3 };
const char* const kModeNames[4] = {"{ \xB3 }", "{ \xBA }", "{   }", "{CHR}"};

// Draws only the fixed words. The values between them belong to draw_status, which runs before
// every key, while these are drawn once on entry and again after a refusal.
void draw_status_labels(Quorvel& q) {
  const uint8_t a = attr_reverse(q);
  put_text(q, kStatusRow, 1, a, "ROW =");
  put_text(q, kStatusRow, 11, a, "COL =");
  put_text(q, kStatusRow, 36, a, "CURRENTLY USING -");
  put_text(q, kStatusRow, 60, a, "USE F3/F4 TO CHANGE");
}

void draw_status(Quorvel& q) {
  const CustomScreenState& s = q.custom_screen;
  char number[8];
  // Left-justified in three places, so that going from 100 to 99 overwrites the old last digit
  // with a space.
  std::snprintf(number, sizeof number, "%-3d", s.cursor_row);
  put_text(q, kStatusRow, 7, attr_reverse(q), number);
  std::snprintf(number, sizeof number, "%-3d", s.cursor_col);
  put_text(q, kStatusRow, 17, attr_reverse(q), number);
  // Shown in the drawing colour itself, so the mode name doubles as a sample of it; edit_screen
  // must set draw_colour before calling this.
  put_text(q, kStatusRow, 54, s.draw_colour, kModeNames[q.designer.screen_editor.draw_mode]);
}

// Tells why an edit was turned down, then puts the status labels back, since the key loop itself
// refreshes only the values.
void refused(Quorvel& q, int message) {
  show_message(q, message);
  draw_status_labels(q);
}

// Moving a blank sends the save back to step 1, ahead of the steps that write the layout database
// with the blanks' screen rows and columns.
void set_placement_changed(Quorvel& q, records::BlankRecord& b) {
  b.set_screen_mark(1);
  q.layout_save.save_step = 1;
}

// The placed blanks on `row` from column `from` on move `by` columns.
void shift_blanks_in_row(Quorvel& q, int row, int from, int by) {
  for (records::BlankRecord& b : used_blanks(q.blanks)) {
    // Only a blank's first column is compared. Callers first make sure that the cursor's cell is
    // not a blank's, so no blank lies across the point where the row opens or closes.
    if (b.on_custom_screen() == 0 || b.screen_row() != row || b.screen_col() < from) continue;
    b.set_screen_col(static_cast<int16_t>(b.screen_col() + by));
    set_placement_changed(q, b);
  }
}

// The placed blanks from row `from` on move `by` rows.
void shift_blank_rows(Quorvel& q, int from, int by) {
  for (records::BlankRecord& b : used_blanks(q.blanks)) {
    if (b.on_custom_screen() == 0 || b.screen_row() < from) continue;
    b.set_screen_row(static_cast<int16_t>(b.screen_row() + by));
    set_placement_changed(q, b);
  }
}

// Asks the blank table, not the image: insert_line uses it to learn whether a blank would be
// pushed off the bottom.
bool placed_blank_on_row(const Quorvel& q, int row) {
  for (const records::BlankRecord& b : used_blanks(q.blanks)) {
    if (b.on_custom_screen() != 0 && b.screen_row() == row) return true;
  }
  return false;
}

// Asks the image, not the blank table: one cell holding the blank character is enough to stop the
// row from being deleted.
bool blank_cell_on_row(const Quorvel& q, int row) {
  for (int c = 0; c <= kLastCol; ++c) {
    if (q.custom_screen.image.ch(row, c) == kBlankCellChar) return true;
  }
  return false;
}

void redraw_row(Quorvel& q, int row) {
  for (int c = 0; c <= kLastCol; ++c) show_image_cell(q, row, c);
}

// Keeps the cursor inside the window, moving the window a row or a column.
void follow_cursor(Quorvel& q) {
  ScreenEditorState& v = q.designer.screen_editor;
  const CustomScreenState& s = q.custom_screen;
  // The window moves only as far as it must. With 80 columns shown, view_left 0 and the cursor at
  // column 80, the range is 1 to 80 and the window moves to 1; at column 79 the range starts at 0
  // and nothing moves.
  const int top = std::clamp<int>(v.view_top, s.cursor_row - kWindowRows + 1, s.cursor_row);
  const int left = std::clamp<int>(v.view_left, s.cursor_col - kWindowCols + 1, s.cursor_col);
  if (top == v.view_top && left == v.view_left) return;
  v.view_top = static_cast<int16_t>(top);
  v.view_left = static_cast<int16_t>(left);
  draw_editor_window(q);
}

// Erasing is drawing with a space, so it also leaves the current drawing colour in the cell.
void draw_line_cell(Quorvel& q, int direction) {
  CustomScreenState& s = q.custom_screen;
  const int mode = q.designer.screen_editor.draw_mode;
  const uint8_t ch = mode == kErase ? ' ' : line_char(s.image, s.cursor_row, s.cursor_col, direction, mode);
  s.image.set(s.cursor_row, s.cursor_col, ch, s.draw_colour);
  show_image_cell(q, s.cursor_row, s.cursor_col);
}

// The line goes into the cell being left, not the one entered, so drawing comes before the cursor
// moves. At the edge of the image nothing is drawn at all. Cells of blanks are passed over
// unchanged.
void arrow(Quorvel& q, int dr, int dc, int direction) {
  CustomScreenState& s = q.custom_screen;
  const int r = s.cursor_row + dr, c = s.cursor_col + dc;
  if (!ScreenImage::inside(r, c)) return;
  if (q.designer.screen_editor.draw_mode != kCharacters && s.image.ch(s.cursor_row, s.cursor_col) != kBlankCellChar) {
    draw_line_cell(q, direction);
  }
  s.cursor_row = static_cast<int16_t>(r);
  s.cursor_col = static_cast<int16_t>(c);
  follow_cursor(q);
}

// Closes up the row from the cursor rightwards. A cell of a blank cannot be deleted, as that would
// shorten the blank on screen while its length in the table stayed the same.
void delete_cell(Quorvel& q) {
  CustomScreenState& s = q.custom_screen;
  const int row = s.cursor_row, col = s.cursor_col;
  if (s.image.ch(row, col) == kBlankCellChar) return;
  for (int c = col; c < kLastCol; ++c) s.image.set(row, c, s.image.ch(row, c + 1), s.image.attr(row, c + 1));
  // Only the character is cleared; the last column keeps its own colour.
  s.image.chars[ScreenImage::index(row, kLastCol)] = ' ';
  // Blanks follow their cells: with the cursor at column 10, a blank starting at column 15 now
  // starts at 14.
  shift_blanks_in_row(q, row, col + 1, -1);
  redraw_row(q, row);
}

// Opens an empty row at the cursor, and the last row drops off the image. A blank placed there
// would be lost, so the insertion is refused before anything has moved.
void insert_line(Quorvel& q) {
  CustomScreenState& s = q.custom_screen;
  if (placed_blank_on_row(q, kLastRow)) return refused(q, msg::kBlanksOnLastLine);
  shift_blank_rows(q, s.cursor_row, 1);
  // From the bottom up, so each row is copied down before it is overwritten itself.
  for (int r = kLastRow; r > s.cursor_row; --r) {
    const std::size_t to = ScreenImage::index(r, 0), from = ScreenImage::index(r - 1, 0);
    std::memcpy(&s.image.chars[to], &s.image.chars[from], kScreenImageCols);
    std::memcpy(&s.image.attrs[to], &s.image.attrs[from], kScreenImageCols);
  }
  for (int c = 0; c <= kLastCol; ++c) s.image.set(s.cursor_row, c, ' ', s.draw_colour);
  draw_editor_window(q);
}

// Closes the cursor's row, moving the blanks below up by one together with their cells. The last
// row is then emptied in the drawing colour.
void delete_line(Quorvel& q) {
  CustomScreenState& s = q.custom_screen;
  if (blank_cell_on_row(q, s.cursor_row)) return refused(q, msg::kBlanksOnLine);
  shift_blank_rows(q, s.cursor_row + 1, -1);
  // From the top down, the reverse of insert_line, because each row takes its content from the one
  // below.
  for (int r = s.cursor_row; r < kLastRow; ++r) {
    const std::size_t to = ScreenImage::index(r, 0), from = ScreenImage::index(r + 1, 0);
    std::memcpy(&s.image.chars[to], &s.image.chars[from], kScreenImageCols);
    std::memcpy(&s.image.attrs[to], &s.image.attrs[from], kScreenImageCols);
  }
  for (int c = 0; c <= kLastCol; ++c) s.image.set(kLastRow, c, ' ', s.draw_colour);
  draw_editor_window(q);
}

// Types only in character mode and never over a blank. The last column is refused too, which keeps
// the cursor inside the image when it advances.
void type_char(Quorvel& q, uint8_t ch) {
  CustomScreenState& s = q.custom_screen;
  const int row = s.cursor_row, col = s.cursor_col;
  if (q.designer.screen_editor.draw_mode != kCharacters || col > kLastCol - 1) return;
  if (s.image.ch(row, col) == kBlankCellChar) return;
  // With a blank's cell in the last column, opening the row would push that cell off the image, so
  // the character replaces the one under the cursor even in insert mode.
  if (q.designer.screen_editor.insert_mode && s.image.ch(row, kLastCol) != kBlankCellChar) {
    // From right to left, so that no cell is overwritten before it has been copied.
    for (int c = kLastCol; c > col; --c) s.image.set(row, c, s.image.ch(row, c - 1), s.image.attr(row, c - 1));
    shift_blanks_in_row(q, row, col, 1);
  }
  s.image.set(row, col, ch, s.draw_colour);
  redraw_row(q, row);
  s.cursor_col = static_cast<int16_t>(col + 1);
  follow_cursor(q);
}

// The blank cell character is left out because the editor tells blanks by it: typed as text, it
// would make a cell that can be neither deleted nor typed over. The upper limit also keeps the
// later cast to one byte exact.
bool typed_character(uint16_t k) { return k == 26 || (k >= 28 && k <= 254 && k != kBlankCellChar); }

}  // namespace

// Handles one key per turn until Esc or an Alt letter leaves the editor. Cursor, window and mode
// live in `q`, so a later call goes on where this one stopped.
void edit_screen(Quorvel& q) {
  CustomScreenState& s = q.custom_screen;
  ScreenEditorState& v = q.designer.screen_editor;
  draw_editor_window(q);
  menu_clear_area(q, kMenuRow);
  draw_status_labels(q);
  for (;;) {
    set_cursor(q, s.cursor_row - v.view_top, s.cursor_col - v.view_left);
    if (v.insert_mode) {
      insert_cursor(q);
    } else {
      normal_cursor(q);
    }
    // Chosen again before each key, so a change of mode with F3 or F4 takes up the matching colour
    // at once.
    s.draw_colour = v.draw_mode == kCharacters ? s.label_colour : s.border_colour;
    draw_status(q);
    // Screen text is typed as it comes: nothing typed ahead is dropped and
    // letters keep their case.
    const uint16_t k = read_whole_key(q);
    switch (k) {
      case key::kUp: arrow(q, -1, 0, arm::kUp); break;
      case key::kDown: arrow(q, 1, 0, arm::kDown); break;
      case key::kLeft: arrow(q, 0, -1, arm::kLeft); break;
      case key::kRight: arrow(q, 0, 1, arm::kRight); break;
      case key::kHome:
        s.cursor_col = 0;
        v.view_left = 0;
        draw_editor_window(q);
        break;
      case key::kEnd:
        s.cursor_col = kLastCol;
        v.view_left = std::max<int16_t>(v.view_left, kLastLeft);
        draw_editor_window(q);
        break;
      case key::kTab:
        // A tab that would pass the last column is ignored, not shortened; from kLastCol - 9 it
        // lands exactly on the last one.
        if (s.cursor_col > kLastCol - 9) break;
        s.cursor_col = static_cast<int16_t>(s.cursor_col + 9);
        // Tabbing out of the window jumps to its rightmost position instead of scrolling column by
        // column; Shift-Tab jumps back to column 0 likewise.
        if (s.cursor_col >= v.view_left + kWindowCols) v.view_left = kLastLeft;
        draw_editor_window(q);
        break;
      case key::kShiftTab:
        if (s.cursor_col < 9) break;
        s.cursor_col = static_cast<int16_t>(s.cursor_col - 9);
        if (s.cursor_col < v.view_left) v.view_left = 0;
        draw_editor_window(q);
        break;
      case key::kPgUp:
      case key::kPgDn: {
        const int top = std::clamp(v.view_top + (k == key::kPgUp ? -20 : 20), 0, kLastTop);
        // The cursor moves by as much as the window really did, keeping its place within it. With
        // view_top 5 and the cursor on row 12, PgUp stops at top 0 and puts the cursor on row 7.
        s.cursor_row = static_cast<int16_t>(s.cursor_row + top - v.view_top);
        v.view_top = static_cast<int16_t>(top);
        draw_editor_window(q);
        break;
      }
      case key::kCtrlPgUp:
      case key::kCtrlPgDn:
        s.cursor_row = v.view_top = static_cast<int16_t>(k == key::kCtrlPgUp ? 0 : kLastTop);
        draw_editor_window(q);
        break;
      case key::kIns: v.insert_mode = !v.insert_mode; break;
      // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3.
      case key::kF3: v.draw_mode = static_cast<int16_t>((v.draw_mode + 3) % 4); break;
      case key::kF4: v.draw_mode = static_cast<int16_t>((v.draw_mode + 1) % 4); break;
      case key::kDel: delete_cell(q); break;
      case key::kBackspace:
        if (s.cursor_col == 0) break;
        // The cursor steps left even when the cell there belongs to a blank, which delete_cell
        // then leaves alone.
        --s.cursor_col;
        follow_cursor(q);
        delete_cell(q);
        break;
      case key::kCtrlEnter: insert_line(q); break;
      case key::kCtrlBackspace: delete_line(q); break;
      case key::kEsc: normal_cursor(q); hide_cursor(q); return;
      default:
        // An Alt letter is handed to the menu, and the editor ends so that the menu can act on it.
        if (alt_letter_index(k) >= 0) {
          alt_letter_to_menu(q);
          hide_cursor(q);
          return;
        }
        if (typed_character(k)) type_char(q, static_cast<uint8_t>(k));
        break;
    }
  }
}

}  // namespace qv
