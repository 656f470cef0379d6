#pragma once
// kelix --filter: a print job from one file descriptor, formatted onto a form
// file's form, to another; no resident process is involved.
#include <string>

#include "kelix/engine/engine_state.h"

namespace kelix {

struct FilterResult {
  bool ok = false;
  std::string error;  // why the job was not formatted (or not completely written)
};

// Reads `in` to its end, writing the formatted job to `out` as it goes (a slow
// reader of `out` slows the filter down; nothing is dropped). The job ends
// with its last field printed and the paper at the top of the next form.
FilterResult run_filter(const std::string& form_file, NewlineMode newline, int in, int out);

}  // namespace kelix
