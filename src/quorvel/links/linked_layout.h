#pragma once
// The layout of a form that a link blank leads to.
#include <memory>
#include <string>

#include "quorvel/layout/blank_table.h"

namespace qv {

struct Quorvel;

// The linked form's layout read from `layout_path` (its NAME.FEL): the
// blanks in table order, values placed as Use places them. Null when the
// file cannot be read, or when its layout would let one value write into
// another's bytes or outside a copy record: such a form is refused here as
// Use refuses it. The layout last read is kept (LinkState) and read again
// only when its file changed.
std::shared_ptr<const BlankTable> linked_layout(Quorvel& q, const std::string& layout_path);


}  // namespace qv
