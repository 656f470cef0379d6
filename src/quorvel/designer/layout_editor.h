#pragma once
// The layout designer (pending command 100).
namespace qv {
struct Quorvel;
void layout_editor(Quorvel& q);
}  // namespace qv
