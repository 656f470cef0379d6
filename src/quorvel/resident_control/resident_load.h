#pragma once
// Resident > Load and Resident > Hot-Key.
namespace qv {
struct Quorvel;
// A form's layout, catalog record, name and settings handed to the resident;
// committed only when all of it was read, so a failed Load leaves the
// resident's previous form in place. Also writes NAME.kxf beside the resident.
void resident_load(Quorvel& q);
// The hot key chosen from the pick list.
void resident_hot_key(Quorvel& q);
}  // namespace qv
