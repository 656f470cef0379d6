#pragma once
// Filling a link blank and its pull blanks from a found copy.
#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/entry_state.h"

namespace qv {

// Into `copy` (a copy of this form): the link blank at `link` takes the
// value of `key_blank` from `found` (a copy of the linked form, laid out
// by `linked`), and every pull blank of `table` that goes through the link
// takes the value of its blank of the linked form. A pull blank whose blank
// is no longer in the linked layout keeps its value.
void fill_from_found_copy(const BlankTable& table, int link, CopyBuffer& copy, const BlankTable& linked,
                          const records::BlankRecord& key_blank, const CopyBuffer& found);

// The value of `blank` in `copy`: up to its first NUL, at most its length.
std::string_view blank_value(const CopyBuffer& copy, const records::BlankRecord& blank);

}  // namespace qv
