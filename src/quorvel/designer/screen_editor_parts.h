#pragma once
// The pieces of the custom screen editor its menu commands share.
#include <cstdint>

namespace qv {

struct Quorvel;

constexpr int kWindowRows = 21;
constexpr int kWindowCols = 80;
constexpr int kLastTop = 200 - kWindowRows;   // 179
constexpr int kLastLeft = 136 - kWindowCols;  // 56

// The window (rows 0-20) at the view origin and the bar of row 21.
void draw_editor_window(Quorvel& q);
// Image cell (row, col) on the display when the window shows it.
void show_image_cell(Quorvel& q, int row, int col);

// The key loop of painting until Esc (or an Alt-letter for the menu).
void edit_screen(Quorvel& q);

// The selection list: mode 1 unplaced blanks to place, mode 0 placed blanks
// to remove (both give table positions), mode 2 entry positions 1..n. -1
// when the operator pressed Esc.
int choose_blank(Quorvel& q, int start, int mode);
// A colour (foreground + 16 x background), or -1 on Esc.
int pick_colour(Quorvel& q);

void choose_colours(Quorvel& q, int n);
void place_blank(Quorvel& q);
void remove_blanks(Quorvel& q);
void reorder_blanks(Quorvel& q);
void add_page_mark(Quorvel& q);
void clear_page_marks(Quorvel& q);
void print_screen(Quorvel& q);
void toggle_custom_screen(Quorvel& q);

}  // namespace qv
