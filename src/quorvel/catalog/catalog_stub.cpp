// Placeholder until the form list lands.
#include "quorvel/catalog/catalog.h"
namespace qv {
void show_form_list(Quorvel&) {}
int16_t show_page(Quorvel&, int, int, PageDirection, std::string_view) { return 9; }
uint16_t select_form(Quorvel&, char*, int) { return 27; }
void use_form(Quorvel&) {}
}  // namespace qv
