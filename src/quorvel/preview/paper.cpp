#include "quorvel/preview/paper.h"

namespace qv::preview {

namespace {

int64_t form_line(const records::FormIndexRecord& form) {
  return form.line_spacing() == 'C' ? kCompressedLine : kNormalLine;
}

}  // namespace

double form_line_in(const records::FormIndexRecord& form) {
  return static_cast<double>(form_line(form)) / kVerticalUnitsPerInch;
}

double form_column_in(const records::FormIndexRecord& form) { return form.char_spacing() == 'C' ? 7.0 / 120 : 0.1; }

Paper paper_for_form(const records::FormIndexRecord& form) {
  Paper paper;
  if (form.form_length() > 1) paper.height = (static_cast<int64_t>(form.form_length()) - 1) * form_line(form);
  paper.continuous = form.feed_type() != 'H' && form.feed_type() != 'S';
  return paper;
}

}  // namespace qv::preview
