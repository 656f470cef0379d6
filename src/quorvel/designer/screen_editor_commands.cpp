// The custom screen editor's menu commands: colours, blanks on the screen,
// their entry order, page marks, printing the screen and its switch.
#include <algorithm>

#include "quorvel/designer/screen_editor_parts.h"
#include "quorvel/designer/screen_placements.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kMenuRow = 22;
constexpr int kPromptRow = 24;
constexpr int kPrintedRows = 66;
constexpr uint8_t kCR = 13, kLF = 10, kFF = 12;

// Indexed by the `n` of choose_colours, so the order must match the cases of its switch.
const char* const kColourPrompts[6] = {
    "Select new drawing color attribute",
    "Select color to change from",
    "Select new color (CAUTION - This will change entire form to new color)",
    "Select new label color",
    "Select new border color",
    "Select new field color",
};

// The row is filled first, so a short prompt leaves nothing of a longer one behind it.
void colour_prompt(Quorvel& q, const char* text) {
  fill_window(q, kPromptRow, 0, kPromptRow, 79, attr_reverse(q));
  put_text(q, kPromptRow, 1, attr_reverse(q), text);
}

int placed_count(const Quorvel& q) { return q.entry.entry_count; }

// The cells up to and including the last one that shows a character.
std::size_t used_cells(const ScreenImage& image) {
  // Counts down to one past the last visible cell: a last character in cell 161 gives 162, and an
  // image without characters gives 0. Character 255 counts as empty like a space.
  std::size_t n = kScreenImageCells;
  while (n > 0 && (image.chars[n - 1] == ' ' || image.chars[n - 1] == 255)) --n;
  return n;
}

}  // namespace

// Carries out colour command `n`, 0 to 5. A negative answer from pick_colour leaves every colour
// as it was, also when it comes at the second question of case 1.
void choose_colours(Quorvel& q, int n) {
  CustomScreenState& s = q.custom_screen;
  colour_prompt(q, kColourPrompts[n]);
  const int colour = pick_colour(q);
  if (colour < 0) return;
  const uint8_t a = static_cast<uint8_t>(colour);
  switch (n) {
    case 0: s.draw_colour = a; break;
    case 1: {
      colour_prompt(q, "Select color to change to");
      const int to = pick_colour(q);
      if (to < 0) return;
      // A first colour of 0 (black on black) stands for every cell.
      for (uint8_t& cell : s.image.attrs) {
        if (a == 0 || cell == a) cell = static_cast<uint8_t>(to);
      }
      draw_editor_window(q);
      break;
    }
    case 2:
      // Recolours every cell, those of blanks included, but leaves the label, border and field
      // colours as chosen.
      s.image.attrs.fill(a);
      s.draw_colour = a;
      draw_editor_window(q);
      break;
    case 3: s.label_colour = a; break;
    case 4: s.border_colour = a; break;
    default: s.field_colour = a; break;
  }
}

// The list opens at the first blank not yet on the screen; when all are placed, `start` equals
// `count`.
void place_blank(Quorvel& q) {
  const int count = used_blank_count(q.blanks);
  if (count == 0) return;
  int start = 0;
  while (start < count && q.blanks[start].on_custom_screen() != 0) ++start;
  const int slot = choose_blank(q, start, 1);
  if (slot < 0) return;
  if (!place_blank_at_cursor(q, slot)) {
    show_message(q, msg::kBlankDoesNotFit);
    return;
  }
  const records::BlankRecord& b = q.blanks[slot];
  // Row and column are read only now, after place_blank_at_cursor has succeeded.
  for (int i = 0; i < b.length(); ++i) show_image_cell(q, b.screen_row(), b.screen_col() + i);
}

void remove_blanks(Quorvel& q) {
  while (placed_count(q) > 0) {
    // entry_order counts from 1, so the index placed_count is the last blank in the order and is
    // offered first.
    const int last = q.entry.entry_order[static_cast<std::size_t>(placed_count(q))];
    const int slot = choose_blank(q, last, 0);
    if (slot < 0) return;
    const records::BlankRecord& b = q.blanks[slot];
    // `b` refers into the blank table, so its place is copied out before take_blank_off can change
    // it; the cells are redrawn from the copies.
    const int row = b.screen_row(), col = b.screen_col(), length = b.length();
    take_blank_off(q, slot);
    for (int i = 0; i < length; ++i) show_image_cell(q, row, col + i);
  }
}

// Moves one blank after another until a choice is given up. With 2 as its last argument
// choose_blank answers with an entry position, not a slot in the blank table.
void reorder_blanks(Quorvel& q) {
  while (placed_count(q) > 0) {
    show_prompt(q, msg::kReorderPrompt);
    const int a = choose_blank(q, 0, 2);
    if (a < 0) return;
    show_prompt(q, msg::kPrecedePrompt);
    const int b = choose_blank(q, a - 1, 2);
    if (b < 0) return;
    move_in_entry_order(q, a, b);
  }
}

// A page mark ties the window's present top left corner to an entry position, so the chosen blank
// must be visible in that window.
void add_page_mark(Quorvel& q) {
  EntryState& e = q.entry;
  if (placed_count(q) == 0) return;
  if (e.page_count >= kMaxPageMarks) {
    show_message(q, msg::kTooManyPages);
    return;
  }
  const int position = choose_blank(q, 0, 2);
  if (position < 0) return;
  const records::BlankRecord& b = q.blanks[e.entry_order[static_cast<std::size_t>(position)]];
  const ScreenEditorState& v = q.designer.screen_editor;
  const bool row_shown = b.screen_row() >= v.view_top && b.screen_row() < v.view_top + kWindowRows;
  // Overlap is enough across the columns. With 80 columns from 0, a blank of length 5 at column 78
  // passes, since 78 < 80 and 83 > 0, though its last three cells are cut off.
  const bool cols_shown = b.screen_col() < v.view_left + kWindowCols && b.screen_col() + b.length() > v.view_left;
  if (!row_shown || !cols_shown) {
    show_message(q, msg::kBlankNotInWindow);
    return;
  }
  e.page_table[static_cast<std::size_t>(e.page_count)] = PageMark{v.view_top, v.view_left, static_cast<int16_t>(position)};
  ++e.page_count;
  // An empty mark follows the last one, so the table needs one slot more than kMaxPageMarks.
  e.page_table[static_cast<std::size_t>(e.page_count)] = PageMark{};
  q.layout_save.save_step = 1;
}

void clear_page_marks(Quorvel& q) {
  EntryState& e = q.entry;
  // Without marks there is nothing to save anew, and the save step stays as it is.
  if (e.page_count > 0) q.layout_save.save_step = 1;
  e.page_table.fill(PageMark{});
  e.page_count = 0;
  e.current_page = 0;
}

// Prints from the image as it is on screen, edits included: the first 66
// rows, 80 columns each, up to the last cell that shows a character.
void print_screen(Quorvel& q) {
  if (printer_ready(q) != 0) {
    show_message(q, msg::kPrinterNotReady);
    return;
  }
  q.print.printer_on = true;
  send_control(q, seq::kReset);
  send_control(q, seq::kNormalSpacing);
  send_control(q, seq::kNormalPitch);
  const ScreenImage& image = q.custom_screen.image;
  const std::size_t end = used_cells(image);
  for (int r = 0; r < kPrintedRows; ++r) {
    // Empty rows at the end are not printed, while those between printed rows still get their line
    // ends.
    if (ScreenImage::index(r, 0) >= end) break;
    bool ended = false;
    for (int c = 0; c < kWindowCols && !ended; ++c) {
      if (ScreenImage::index(r, c) >= end) {
        // Leaves both loops before the row's CR and LF; the pair sent after the loops ends this
        // last row.
        ended = true;
        break;
      }
      const uint8_t ch = image.ch(r, c);
      // Control codes would drive the printer, not show the screen.
      send_byte(q, ch < 0x20 ? ' ' : ch);
    }
    if (ended) break;
    send_byte(q, kCR);
    send_byte(q, kLF);
  }
  send_byte(q, kCR);
  send_byte(q, kLF);
  send_byte(q, kFF);
  q.print.printer_on = false;
  end_print_job(q);
}

// Turns the form's custom screen on or off in its index record. The screen file must exist, and
// the record is read again before the question, so the answer applies to what is stored.
void toggle_custom_screen(Quorvel& q) {
  const std::string form = q.index.current_form_name();
  if (!q.machine.fs().exists(q.custom_screen.file_name)) {
    show_message(q, msg::kNoCustomScreenFile);
    return;
  }
  if (int16_t st = read_form(q, form); st != 0) {
    show_message(q, msg::kNoFormIndexEntry, st);
    return;
  }
  records::FormIndexRecord& record = q.index.record;
  menu_clear_area(q, kMenuRow);
  // Any stored value but 1 counts as off. The flag also picks the prompt, so the two messages must
  // have consecutive numbers.
  const int flag = record.custom_screen() == 1 ? 1 : 0;
  show_prompt(q, msg::kCustomScreenOff + flag);
  set_cursor(q, kPromptRow, 53);
  normal_cursor(q);
  // Other keys are ignored; only Y, N or Esc ends the question.
  for (;;) {
    const uint16_t k = read_key_fresh(q);
    if (k == key::kEsc || k == 'N' || k == 'n') {
      hide_cursor(q);
      menu_clear_area(q, kMenuRow);
      return;
    }
    if (k == 'Y' || k == 'y') break;
  }
  record.set_custom_screen(static_cast<uint8_t>(1 - flag));
  hide_cursor(q);
  menu_clear_area(q, kMenuRow);
  if (int16_t st = db_update(q, q.shell.form_index_path); st != 0) {
    // The update failed, so the record in memory goes back to the state still on disk.
    record.set_custom_screen(static_cast<uint8_t>(flag));
    show_message(q, msg::kIndexReviseFailed, st);
  }
}

}  // namespace qv
