#pragma once
// qvpreview's work: read the job, the configuration and the form, then write
// the preview files or the text pages.
#include <ostream>

#include "preview_options.h"

namespace qvpreview {

// 0 when the preview was made, 1 when it could not be (the reason on `err`).
int run_preview(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace qvpreview
