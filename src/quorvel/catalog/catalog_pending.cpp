// Commands of the catalog that are not built yet do nothing.
#include "quorvel/catalog/catalog.h"
namespace qv {
void delete_form(Quorvel&) {}
void copy_form_here(Quorvel&) {}
void copy_form_from(Quorvel&) {}
}  // namespace qv
