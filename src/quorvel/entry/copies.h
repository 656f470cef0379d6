#pragma once
// The copies database of the current form and the copy-menu commands.
#include <cstdint>
#include <vector>

#include "quorvel/layout/layout_values.h"

namespace qv {

struct Quorvel;
struct BlankTable;
struct EntryState;
struct CopyBuffer;

void open_copies(Quorvel& q);                        // sets copy_state 1 on success, 0 on failure
// How creating the copies database places the values: anew from offset 12 in
// table order, or where the table already has them (a copied form, whose
// copies come along byte for byte).
enum class CopyPlaces { kAssign, kKeep };
// 0 when the database was created; kCopiesNotCreated when the operator said
// no or the values need more than the copy record; else the record manager's
// status of the failed creation. The table's places and key numbers change
// only when the file was created.
int16_t create_copies_database(Quorvel& q, bool ask, CopyPlaces places = CopyPlaces::kAssign);
constexpr int16_t kCopiesNotCreated = -1;
int16_t load_default_copy(Quorvel& q);
// A new copy pre-filled with the defaults (copy_state 1).
void new_copy_from_defaults(Quorvel& q);
void save_copy(Quorvel& q);
// After an insert: when the form keeps at most N copies and the file now holds
// more than N of them besides the default copy, the copy just inserted goes.
// True when it went.
bool apply_copy_limit(Quorvel& q);
void add_copy(Quorvel& q);
void erase_copy(Quorvel& q);
void first_copy(Quorvel& q);
void last_copy(Quorvel& q);
void next_copy(Quorvel& q);
void previous_copy(Quorvel& q);

constexpr int kCopiesPageSize = 4096;

// The record manager's file specification of a copies database for `table`,
// whose offsets and key numbers assign_data_offsets has set: the file head,
// key 0 (the stamp), one key per key blank, the "UPPER   " sequence.
std::vector<uint8_t> copies_specification(const BlankTable& table);

// True when the copy in the copy buffer matches the locate pattern: every
// offset from 11 on whose pattern byte is not NUL holds that byte.
bool match_pattern(const Quorvel& q);
// The copy as the operator entered it as a pattern becomes the locate
// pattern (the stamp left out; "?" and NUL match anything), compiled.
void set_locate_pattern(EntryState& e, const CopyBuffer& entered);
// Makes the runs match_pattern compares from the locate pattern; called
// whenever the pattern is set.
void compile_locate_pattern(EntryState& e);

// The form's copy limit ("copies to keep"): 0 means none.
long copy_limit(const Quorvel& q);

}  // namespace qv
