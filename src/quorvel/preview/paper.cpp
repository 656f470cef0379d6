#include "quorvel/preview/paper.h"

namespace qv::preview {

Paper paper_for_form(const records::FormIndexRecord& form) {
  Paper paper;
  const int64_t line = form.line_spacing() == 'C' ? kCompressedLine : kNormalLine;
  if (form.form_length() > 1) paper.height = (static_cast<int64_t>(form.form_length()) - 1) * line;
  paper.continuous = form.feed_type() != 'H' && form.feed_type() != 'S';
  return paper;
}

}  // namespace qv::preview
