#pragma once
// Editing the calculation definitions in the layout designer.
#include "records/blank_record.h"
#include "records/calc_def.h"

namespace qv {

struct Quorvel;

// The definition dialogue for the blank being defined (designer.current_blank,
// whose origin is already "C" and type "N"). False when the definition was
// refused (no free slot, message 85) or cancelled: the caller then puts the
// blank's old origin and type back.
bool edit_calc(Quorvel& q);
// Removes the definition of calculated blank `blank`, if it has one.
void remove_calc(Quorvel& q, const records::BlankRecord& blank);
// After the layout editor moved `blank` from the place `old_key` named:
// every reference to the old place in the definitions follows it.
void blank_moved(Quorvel& q, const records::BlankKey& old_key, const records::BlankRecord& blank);

}  // namespace qv
