#pragma once
// What the custom entry screen shows: the window at the view origin, the
// blanks in it, the page of an entry position and the bottom line.
namespace qv {

struct Quorvel;

// The window, the row of code 176 under it and every placed blank that lies
// in the window, in its field colour.
void draw_custom_entry_screen(Quorvel& q);
// The page (0-based) that holds entry position `position`: the last page
// whose first position is not greater (page 0 at least).
int page_of_position(const Quorvel& q, int position);
// Makes page `page` current; its window becomes the view origin when it
// differs. True when the view moved.
bool enter_page(Quorvel& q, int page);
// Moves the view so that blank `blank` is wholly visible, when it is not.
// True when the view moved.
bool bring_into_view(Quorvel& q, int blank);
// The blank's name on the bottom line (row 23 while a pattern is entered)
// and the copy's date.
void show_blank_caption(Quorvel& q, int blank);

}  // namespace qv
