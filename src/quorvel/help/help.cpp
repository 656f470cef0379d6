// Help is not built yet: F1 shows nothing.
#include "quorvel/help/help.h"
namespace qv {
void load_help_topics(Quorvel&) {}
void show_menu_help(Quorvel&, int) {}
}  // namespace qv
