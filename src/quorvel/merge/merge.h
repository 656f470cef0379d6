#pragma once
// Mail merge through the form's .FEA file.
namespace qv {
struct Quorvel;
bool merge_active(Quorvel& q);
void merge_off(Quorvel& q);
void merge_in_current(Quorvel& q);
void merge_in_all(Quorvel& q);
void merge_out_current(Quorvel& q);
void merge_out_all(Quorvel& q);
// Draws again the values the merge placed (called on every pass of entry).
void merge_redraw(Quorvel& q);
}  // namespace qv
