#pragma once
// FORM.FEX, the catalog of forms, and the update file FORM.UPD.
#include <cstdint>
#include <string_view>

namespace qv {

struct Quorvel;

int16_t open_form_index(Quorvel& q);     // opens, creating on status 12
int16_t create_form_index(Quorvel& q);
int16_t read_form(Quorvel& q, std::string_view name);   // Get Equal on key 0
int16_t save_form(Quorvel& q);           // insert or update by index_state, with messages 16, 17, 1
int16_t delete_form_record(Quorvel& q, std::string_view name);
void apply_update_file(Quorvel& q);      // merges and deletes FORM.UPD
// True for 1 to 8 characters from the form-name set that can name files.
bool form_name_acceptable(std::string_view name);

}  // namespace qv
