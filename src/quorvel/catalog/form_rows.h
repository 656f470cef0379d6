#pragma once
// The rows of the form list (4 to 20) and the names they hold.
namespace qv {

struct Quorvel;

// Paints the row template and the fields of the index record buffer at `row`.
void draw_form_row(Quorvel& q, int row);
// Scrolls rows 4 to 20 by one line, up (a record enters at row 20) or down
// (a record enters at row 4), with the names of the rows.
void scroll_form_rows(Quorvel& q, bool up);
// Clears rows `from` to 20 of the list.
void clear_form_rows(Quorvel& q, int from);

}  // namespace qv
