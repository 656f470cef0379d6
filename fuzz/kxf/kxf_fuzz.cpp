// Form files as a person may have copied, cut or edited them. A file that
// reads must hold a layout the engine takes, must write back as the same
// bytes (the end record apart, whose other bytes nobody reads), and a job
// must format onto it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kelix/engine/engine.h"
#include "kelix/formfile/form_file.h"
#include "records/kelix_form_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  kelix::FormFileResult r = kelix::read_form_file(bytes);
  check(r.form.has_value() != !r.error.empty());
  if (!r.form) return 0;

  const kelix::EngineForm& form = *r.form;
  check(!form.blanks.empty() && form.blanks.back().length() == -1);
  std::vector<records::BlankRecord> blanks(form.blanks.begin(), form.blanks.end() - 1);
  const std::vector<uint8_t> written = records::encode_kelix_form_file(form.form, form.settings, blanks);
  check(written.size() == size);
  check(std::equal(written.begin(), written.end() - records::BlankRecord::kSize, data));

  kelix::EngineState s;
  check(!kelix::load_form(s, form));
  if (kelix::start_capture(s)) return 0;
  static const char kJob[] = "90/12/31\nINV-1\r\nC\f12345678901234567890\n\n";
  for (const char* c = kJob; *c; ++c) kelix::capture_char(s, static_cast<uint8_t>(*c));
  kelix::end_job(s);
  return 0;
}
