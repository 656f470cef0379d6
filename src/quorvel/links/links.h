#pragma once
// Links between forms: a link blank completes its value from a copy of the
// linked form and fills its pull blanks.
namespace qv {
struct Quorvel;
int resolve_link(Quorvel& q, int blank);
}  // namespace qv
