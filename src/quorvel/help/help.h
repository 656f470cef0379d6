#pragma once
// Help topics per menu word.
namespace qv {
struct Quorvel;
void load_help_topics(Quorvel& q);
// F1 on the highlighted menu entry.
void show_menu_help(Quorvel& q, int entry);
}  // namespace qv
