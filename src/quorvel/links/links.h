#pragma once
// Links between forms: a link blank completes its value from a copy of the
// linked form and fills its pull blanks.
namespace qv {

struct Quorvel;

// Resolves the link blank at table position `blank` against the copy buffer:
// the first stored copy of the linked form whose key value begins with the
// link blank's value (ignoring the case of letters; for a link to this
// form, the copy whose key equals it) completes that value and fills the
// pull blanks that go through the link. True when a copy was found (or, for
// another form, when its copies cannot be read and nothing changes). Only
// the link and pull values of the copy buffer change: the copy being edited,
// its record-manager position and the current form's files stay as they were.
bool resolve_link(Quorvel& q, int blank);

}  // namespace qv
