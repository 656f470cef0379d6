#pragma once
// The form list screen, form selection and the Use command.
#include <cstdint>
#include <string_view>

namespace qv {

struct Quorvel;

enum class PageDirection { kForward, kBackward, kLast };
// Purpose numbers of select_form: the word shown after the prompt.
constexpr int kPurposeUse = 0, kPurposeDelete = 2, kPurposeCapture = 3, kPurposeCopy = 4;

void show_form_list(Quorvel& q);
int16_t show_page(Quorvel& q, int first_row, int count, PageDirection direction, std::string_view start_name);
// Enter (13) with the chosen name in `name` (9 bytes), or Esc (27).
uint16_t select_form(Quorvel& q, char* name, int purpose);
void use_form(Quorvel& q);

}  // namespace qv
