#pragma once
// The checks of link and pull blanks against the layouts of the forms they
// lead to: what resolving a link during entry needs to find there.
#include <functional>
#include <string>
#include <vector>

#include "records/blank_record.h"
#include "tools/qvform/form_text.h"

namespace formtext {

// The blanks of form `name`'s layout; nullptr when it cannot be read, with
// `why` saying so ("no layout CUST.FEL here yet").
using LayoutLookup = std::function<const std::vector<records::BlankRecord>*(const std::string& name, std::string& why)>;

// A link's key blank must be a key blank of the linked form, and a pulled
// blank a blank of it (a warning when either is longer than the blank that
// takes its value, which keeps only its own length). A link to the form
// itself is checked against `d`; a linked layout that cannot be read leaves
// its links unchecked, with a warning.
void check_links(const FormDescription& d, const LayoutLookup& layout_of, std::vector<std::string>& errors,
                 std::vector<std::string>& warnings);

}  // namespace formtext
