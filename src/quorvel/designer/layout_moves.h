#pragma once
// The layout editor's line and column commands and the repeat of a blank.
namespace qv {

struct Quorvel;
enum class RoomResult;

// Space in insert mode: the blanks at or right of the cursor move right.
void open_column(Quorvel& q);
// Del: the blanks right of the cursor move left unless they touch their neighbour.
void close_column(Quorvel& q);
// Ctrl+Enter: the blanks on and below the cursor line move down.
void open_line(Quorvel& q);
// Ctrl+Backspace: the blanks below an empty cursor line move up.
void close_line(Quorvel& q);
// Tab: a blank of the nearest earlier line repeated at the cursor line.
void repeat_blank(Quorvel& q);
// Message 2 or 62 for a refused make_room.
void show_room_refused(Quorvel& q, RoomResult result);

}  // namespace qv
