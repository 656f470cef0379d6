#pragma once
// The pieces the layout editor and the blank definition editor share: the
// grid's place on the screen, drawing it, moving the cursor and the print head.
#include <cstdint>
#include <span>

#include "quorvel/layout/blank_edit.h"

namespace qv {

struct Quorvel;

// The grid window: the cursor always stands at its top-left cell.
constexpr int kGridTop = 12, kGridLeft = 8, kGridRows = 9, kGridCols = 70;
constexpr int kPanelCurrentRow = 3, kPanelNextRow = 4, kPanelPrevRow = 5;
// The cursor stays where a blank of length 1 can still start.
constexpr int kLastCursorColumn = kColumnLimit - 1;

// current_blank, next_blank and prev_blank from the cursor.
void locate(Quorvel& q);
// Marks the layout changed so that leaving the editor saves it.
void mark_layout_modified(Quorvel& q);

// The rulers and the 9 x 70 window for the cursor's place.
void draw_grid(Quorvel& q);
// The three rows of the blank panel.
void draw_panel(Quorvel& q);
// One panel row for the blank at `position` (-1: underscores).
void draw_panel_row(Quorvel& q, int row, int position, uint8_t attr);
// The help line of the editor on row 24.
void draw_editor_help(Quorvel& q);

// One step of the cursor with its click; false when it cannot move there.
bool step_cursor(Quorvel& q, int rows, int cols);
// The cursor to (row, column) step by step, the head following once at the end.
void move_to(Quorvel& q, int row, int column);

// Sends the head after the cursor while the printer is on.
void track_head(Quorvel& q);
// One move of the head right (+1) or left (-1), as the sequence of the driver.
void send_head_step(Quorvel& q, int direction);

// Removes the blank at `position` (asking first when `ask`), with its
// calculation; false when the operator kept it.
bool remove_blank(Quorvel& q, int position, bool ask);
// After blanks moved: the calculation definitions follow number blanks.
void tell_calculations(Quorvel& q, std::span<const MovedBlank> moved);

}  // namespace qv
