#pragma once
// Forms for scenarios: built from a text description into the session's
// working directory, as `qvform build` does, so start-up merges them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "records/calc_def.h"
#include "quorvel/calc/calc.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace scenario_forms {

inline void add_form(harness::Session& s, const std::string& text) {
  formtext::BuildOptions options;
  options.fs = &s.machine().fs();
  formtext::BuildResult r = formtext::build_form_text(s.machine().recman(), "", text, options);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
}

// The form's calculation file NAME.FEC holding `defs`, as the calculation
// editor stores them.
inline void add_calc_file(harness::Session& s, const std::string& form, const std::vector<records::CalcDef>& defs) {
  qv::Quorvel& q = s.program();
  const std::string path = form + ".FEC";
  std::vector<uint8_t> spec = qv::calc_file_specification();
  ASSERT_EQ(qv::db_create(q, path, spec), 0);
  records::CalcDef buffer;
  ASSERT_EQ(qv::db_open(q, path, buffer.bytes, -1), 0);
  for (const records::CalcDef& d : defs) {
    buffer = d;
    ASSERT_EQ(qv::db_insert(q, path), 0);
  }
  ASSERT_EQ(qv::db_close(q, path), 0);
}

}  // namespace scenario_forms
