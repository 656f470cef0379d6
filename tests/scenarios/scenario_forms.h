#pragma once
// Forms for scenarios: built from a text description into the session's
// working directory, as `qvform build` does, so start-up merges them.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace scenario_forms {

inline void add_form(harness::Session& s, const std::string& text) {
  formtext::BuildResult r = formtext::build_form_text(s.machine().recman(), "", text);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
}

}  // namespace scenario_forms
