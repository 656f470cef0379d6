#pragma once
// Help topics per menu entry, from HELP.MNU, HELP.IDX and HELP.TXT in the
// working directory.
#include <string_view>

namespace qv {
struct Quorvel;
// At start-up: opens HELP.IDX for the run and fills the topic table from HELP.MNU.
void load_help_topics(Quorvel& q);
// The viewer over the whole screen for one topic, with PgUp/PgDn paging and
// chaining to the previous and next topics; restores the screen when it ends.
void show_help(Quorvel& q, std::string_view topic);
// F1 on menu entry `entry`: its topic from the table.
void show_menu_help(Quorvel& q, int entry);
// Menu entry `from` was copied onto entry `to`: its topic goes with it.
void move_menu_topic(Quorvel& q, int from, int to);
}  // namespace qv
