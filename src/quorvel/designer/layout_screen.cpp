// Drawing the layout editor: the blank panel, the rulers and the grid window.
#include <algorithm>
#include <cstdio>
#include <string>

#include "quorvel/designer/layout_editor.h"
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// These are the single-line frame characters of code page 437, so they show as lines only on a
// screen using that character set.
constexpr uint8_t kHorizontal = 196, kVertical = 179, kTick = 197, kFifthTick = 194, kRowTick = 195;
constexpr uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217, kRightTee = 180,
                  kCross = 197, kBottomTee = 193;
// Panel columns: the bars between the fields, then each field's column and width.
constexpr int kPanelBars[] = {9, 13, 54, 58, 62, 67, 71, 75, 79};

// Pads on the left with "_" and keeps the last digits of a number that is too long: 12 in width 4
// gives "__12", 12345 gives "2345". Without the cut, the unsigned subtraction below would wrap to
// a huge count. A minus sign would take up a place like a digit.
std::string padded_number(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) digits = digits.substr(digits.size() - static_cast<std::size_t>(width));
  return std::string(static_cast<std::size_t>(width) - digits.size(), '_') + digits;
}

void draw_bars(Quorvel& q, int row) {
  for (int col : kPanelBars) put_char(q, row, col, attr_frame(q), kVertical);
}

// Draws only the fixed parts. draw_panel_row later writes between the bars, so its field columns
// and widths must agree with kPanelBars: the name, for one, fills columns 14 to 53, just short of
// the bar at 54.
void draw_panel_frame(Quorvel& q) {
  const uint8_t frame = attr_frame(q);
  put_char(q, 0, 9, frame, kTopLeft);
  put_char_run(q, 0, 10, frame, kHorizontal, 69);
  put_char(q, 0, 79, frame, kTopRight);
  // Written after the top line, because it replaces part of it.
  put_text(q, 0, 14, attr_title(q), " " + q.index.current_form_name() + " ");
  draw_bars(q, 1);
  put_text(q, 1, 10, attr_normal(q), "Org");
  put_text(q, 1, 14, attr_normal(q), "Blank Name");
  put_text(q, 1, 55, attr_normal(q), "Typ");
  put_text(q, 1, 59, attr_normal(q), "Prt");
  put_text(q, 1, 63, attr_normal(q), "Row");
  put_text(q, 1, 68, attr_normal(q), "Col");
  put_text(q, 1, 72, attr_normal(q), "Len");
  put_text(q, 1, 76, attr_normal(q), "Key");
  for (int row : {2, 6}) {
    put_char(q, row, 0, frame, row == 2 ? kTopLeft : kBottomLeft);
    put_char_run(q, row, 1, frame, kHorizontal, 78);
    put_char(q, row, 79, frame, row == 2 ? kRightTee : kBottomRight);
  }
  for (int col : kPanelBars) {
    // Column 79 already has its tee or corner from the loop above.
    if (col == 79) continue;
    put_char(q, 2, col, frame, kCross);
    put_char(q, 6, col, frame, kBottomTee);
  }
  // The order must match the panel rows, which are taken as three consecutive rows from
  // kPanelCurrentRow.
  const char* labels[] = {"Current", "Next", "Previous"};
  for (int i = 0; i < 3; ++i) {
    put_char(q, kPanelCurrentRow + i, 0, frame, kVertical);
    put_text(q, kPanelCurrentRow + i, 1, attr_normal(q), labels[i]);
    draw_bars(q, kPanelCurrentRow + i);
  }
}

// The letters run down column 0 from row 12, to row 17 for NORMAL and row 19 for COMPRESS. Nothing
// is erased first, so a shorter label needs a cleared screen. Any value but 'N' shows COMPRESS.
void draw_line_spacing(Quorvel& q) {
  const std::string label = q.index.record.line_spacing() == 'N' ? "NORMAL" : "COMPRESS";
  for (std::size_t i = 0; i < label.size(); ++i) {
    put_char(q, kGridTop + static_cast<int>(i), 0, attr_title(q), static_cast<uint8_t>(label[i]));
  }
}

void draw_frame_lines(Quorvel& q) {
  const uint8_t frame = attr_frame(q);
  put_char(q, 10, 5, frame, kTopLeft);
  // Only the two cells left of the grid are drawn here; draw_column_ruler fills columns 8 to 77 of
  // this row. Likewise draw_row_ruler draws the left side from row 12 down, which leaves just row
  // 11 to this function.
  put_char_run(q, 10, 6, frame, kHorizontal, 2);
  put_char(q, 10, 78, frame, kTopRight);
  put_char(q, 21, 5, frame, kBottomLeft);
  put_char_run(q, 21, 6, frame, kHorizontal, 72);
  put_char(q, 21, 78, frame, kBottomRight);
  put_char(q, 11, 5, frame, kVertical);
  for (int row = 11; row <= 20; ++row) put_char(q, row, 78, frame, kVertical);
  // The longer text takes columns 65 to 77 and so ends just before the corner at 78.
  put_text(q, 21, 65, attr_bright(q), q.print.printer_on ? " PRINTER ON " : " PRINTER OFF ");
}

// A column number written downwards: hundreds on row 7, tens 8, units 9.
void draw_column_number(Quorvel& q, int screen_col, int number, uint8_t attr) {
  const int digits[3] = {number / 100 % 10, number / 10 % 10, number % 10};
  // Leading zeros become spaces but inner ones stay: 7 shows only its units, 105 all three digits.
  // The spaces also wipe what an earlier number left there.
  const int first = number >= 100 ? 0 : number >= 10 ? 1 : 2;
  for (int i = 0; i < 3; ++i) {
    put_char(q, 7 + i, screen_col, attr, i < first ? ' ' : static_cast<uint8_t>('0' + digits[i]));
  }
}

// The ruler slides under a fixed cursor. The first cell shows the cursor's column even when it is
// no multiple of 5: at column 12 the numbers are 12 in the first cell, 15 three cells on, then 20.
void draw_column_ruler(Quorvel& q) {
  const int left = q.designer.cursor_col;
  for (int x = 0; x < kGridCols; ++x) {
    const int column = left + x;
    const bool fifth = column % 5 == 0;
    if (x == 0) {
      draw_column_number(q, kGridLeft, column, attr_frame(q));
    } else if (fifth) {
      draw_column_number(q, kGridLeft + x, column, attr_bright(q));
    } else {
      for (int r = 7; r <= 9; ++r) put_char(q, r, kGridLeft + x, attr_bright(q), ' ');
    }
    put_char(q, 10, kGridLeft + x, attr_frame(q), fifth ? kFifthTick : kTick);
  }
}

void draw_row_ruler(Quorvel& q) {
  const int top = q.designer.cursor_row;
  for (int y = 0; y < kGridRows; ++y) {
    const int line = top + y;
    const bool fifth = line % 5 == 0;
    // Lines without a number still write four spaces, to wipe the number shown before the last
    // move. The remainder keeps the number to four digits, so it fits its place and the buffer.
    char number[6] = "    ";
    if (y == 0 || fifth) std::snprintf(number, sizeof number, "%4d", line % 10000);
    put_text(q, kGridTop + y, 1, attr_bright(q), number);
    put_char(q, kGridTop + y, 5, attr_frame(q), fifth ? kRowTick : kTick);
  }
}

// The window's nine lines: "_" where a blank covers the print position.
void draw_window(Quorvel& q) {
  const DesignerState& d = q.designer;
  std::array<uint8_t, kGridCols> cells{};
  const int count = used_blank_count(q.blanks);
  // The search starts from column 1, not the cursor's column, so that a blank starting left of the
  // window can still show the part that reaches into it. i then runs on through all nine lines,
  // which relies on the table being in row order.
  int i = locate_cursor(q.blanks, static_cast<uint16_t>(d.cursor_row), 1).next;
  for (int y = 0; y < kGridRows; ++y) {
    const int line = d.cursor_row + y;
    cells.fill(' ');
    while (i >= 0 && i < count && q.blanks[i].row() == line) {
      const auto& blank = q.blanks[i];
      // Clips the blank to the window. With the cursor in column 20, a blank in column 15 of
      // length 10 fills cells 0 to 4; one that ends before column 20 gives from >= to and draws
      // nothing.
      const int from = std::max<int>(blank.column(), d.cursor_col);
      const int to = std::min<int>(blank.column() + blank.length(), d.cursor_col + kGridCols);
      for (int c = from; c < to; ++c) cells[static_cast<std::size_t>(c - d.cursor_col)] = '_';
      ++i;
    }
    write_cells(q, cells.data(), kGridCols, kGridTop + y, kGridLeft, attr_normal(q));
  }
}

}  // namespace

// Depends only on the cursor's place and the blank table, so step_cursor can call it before locate
// has run; the panel is not touched.
void draw_grid(Quorvel& q) {
  draw_column_ruler(q);
  draw_row_ruler(q);
  draw_window(q);
}

void draw_panel_row(Quorvel& q, int row, int position, uint8_t attr) {
  // The underscores are as wide as the fields, so they fully cover the values of a blank shown
  // here before.
  if (position < 0) {
    put_char(q, row, 11, attr, '_');
    put_char_run(q, row, 14, attr, '_', 40);
    put_char(q, row, 56, attr, '_');
    put_char(q, row, 60, attr, '_');
    put_text(q, row, 63, attr, "____");
    put_text(q, row, 68, attr, "___");
    put_text(q, row, 72, attr, "___");
    put_char(q, row, 77, attr, '_');
    return;
  }
  const auto& blank = q.blanks[position];
  put_char(q, row, 11, attr, blank.origin() ? blank.origin() : '_');
  std::string name = blank.name();
  // Both pads and cuts to 40, so an old name is always covered and a long one never runs over the
  // next bar.
  name.resize(40, '_');
  put_text(q, row, 14, attr, name);
  put_char(q, row, 56, attr, blank.type() ? blank.type() : '_');
  put_char(q, row, 60, attr, blank.print_flag() ? blank.print_flag() : '_');
  put_text(q, row, 63, attr, padded_number(blank.row(), 4));
  put_text(q, row, 68, attr, padded_number(blank.column(), 3));
  put_text(q, row, 72, attr, padded_number(std::max<int>(blank.length(), 0), 3));
  put_char(q, row, 77, attr, blank.key_flag() ? blank.key_flag() : '_');
}

// Shows the positions as locate last left them, so locate must have run since the last change.
void draw_panel(Quorvel& q) {
  const DesignerState& d = q.designer;
  draw_panel_row(q, kPanelCurrentRow, d.current_blank, attr_bright(q));
  draw_panel_row(q, kPanelNextRow, d.next_blank, attr_normal(q));
  draw_panel_row(q, kPanelPrevRow, d.prev_blank, attr_normal(q));
}

void draw_editor_help(Quorvel& q) {
  clear_bottom_line(q);
  put_text(q, 24, 0, attr_normal(q),
           "Enter Define  F2 Remove  F3 Printer  Esc Leave  F9 Custom screen");
}

// The cursor and head are set before the redraw because it reads the cursor. Nothing is sent to
// the printer: the head is simply taken to be at the start of the form.
void open_layout_screen(Quorvel& q) {
  DesignerState& d = q.designer;
  d.cursor_row = d.cursor_col = 1;
  d.head_row = d.head_col = 1;
  d.auto_cr_pending = false;
  redraw_layout_screen(q);
}

// Clearing comes first, as the frame and spacing label are drawn only here, and locate comes
// before draw_panel, which shows its results. The help line is left to the caller.
void redraw_layout_screen(Quorvel& q) {
  clear_screen(q);
  draw_panel_frame(q);
  draw_line_spacing(q);
  draw_frame_lines(q);
  locate(q);
  draw_grid(q);
  draw_panel(q);
}

}  // namespace qv
