#pragma once
// Mail merge: copies to and from the form's merge file, NAME.FEA in the data
// directory, one line per copy.
#include "quorvel/program.h"

namespace qv {

// True while a merge file is open; data entry then draws the merged values
// again on each pass. (The state alone: callers need not link this library.)
inline bool merge_active(const Quorvel& q) { return q.merge.active(); }

// Closes the merge file if one is open (Merge > Stop, and before any other
// merge command).
void merge_close(Quorvel& q);
// In > Current: the next line of the merge file becomes a new copy; data
// entry then runs on it and Save stores it.
void merge_in_current(Quorvel& q);
// In > All: every line becomes a stored copy; a file with any bad line
// stores nothing.
void merge_in_all(Quorvel& q);
// Out > Current: the copy on screen is appended to the merge file.
void merge_out_current(Quorvel& q);
// Out > All: the merge file is replaced by every stored copy.
void merge_out_all(Quorvel& q);

}  // namespace qv
