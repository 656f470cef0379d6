#pragma once
// The paper a job lands on and the units the interpreter counts in: vertical
// positions in 1/1080 inch and horizontal ones in 1/120 inch, so every line
// spacing and pitch a dot-matrix printer sets (n/216, n/180, n/360, n/72,
// n/60 inch; 10, 12, 15, 17.14 and 20 characters per inch) is a whole number
// of units and long jobs never drift.
#include <cstdint>

#include "records/form_index_record.h"

namespace qv::preview {

constexpr int64_t kVerticalUnitsPerInch = 1080;
constexpr int64_t kHorizontalUnitsPerInch = 120;
constexpr int64_t kNormalLine = kVerticalUnitsPerInch / 6;       // 6 lines per inch
constexpr int64_t kCompressedLine = kVerticalUnitsPerInch / 24;  // 24 lines per inch

struct Paper {
  double width_in = 8.5;
  int64_t height = 11 * kVerticalUnitsPerInch;  // vertical units
  // Continuous (tractor) paper: a reverse feed may go back over the
  // perforation onto the page before. Hand-fed and sheet-fed paper stops at
  // the top of the sheet.
  bool continuous = true;

  double height_in() const { return static_cast<double>(height) / kVerticalUnitsPerInch; }
};

// A form's line spacing (1/6 inch, or 1/24 when compressed) and column
// width (1/10 inch, or 7/120 when compressed), in inches.
double form_line_in(const records::FormIndexRecord& form);
double form_column_in(const records::FormIndexRecord& form);

// The page of a form: (form length - 1) lines at the form's line spacing when
// the catalog record sets a form length, else 11 inches; continuous unless
// the form is hand-fed or sheet-fed.
Paper paper_for_form(const records::FormIndexRecord& form);

}  // namespace qv::preview
