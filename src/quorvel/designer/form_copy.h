#pragma once
// New forms by copying, forms removed by Delete, and the definition row of
// the form list on which a new form's catalog record is typed.
#include <cstdint>

namespace qv {

struct Quorvel;

// The definition row at `row` for a form not yet stored; the last key (Esc
// when abandoned).
uint16_t define_form_row(Quorvel& q, int row);
// Opens a row at the top of the list and runs the definition on it.
uint16_t new_form_row(Quorvel& q);

void copy_form_here(Quorvel& q);   // Copy > Current
void copy_form_from(Quorvel& q);   // Copy > From
void delete_form(Quorvel& q);      // Delete

// What became of the source's copies while a form was copied.
enum class DataCopy {
  kNotCopied,           // declined, or the source could not be opened: the new form needs its default copy
  kCopiedWithDefault,   // every copy came along, the default copy with them
  kCopiedNoDefault,     // the source had no default copy: the new form still needs one
  kFailed,              // a copy could not be read or stored (message shown): the copy fails
};
// Offers the source's copies and copies them into the new copies database,
// which is open with the copy buffer (it stays open).
DataCopy copy_form_data(Quorvel& q);

}  // namespace qv
