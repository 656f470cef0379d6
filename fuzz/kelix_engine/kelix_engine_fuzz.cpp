// Any captured bytes over a few small forms: the first byte picks the form
// and the newline mode, the second how often the output is taken away, the
// rest is the job. The field never outgrows its buffer, the head is always on
// a printed blank, and one character never makes more than a form advance and
// a move to a blank of output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kelix/engine/engine.h"
#include "kelix/engine/fixture_forms.h"

namespace {

using kelix::fixture::Blank;
using kelix::fixture::FormShape;

void check(bool ok) {
  if (!ok) std::abort();
}

kelix::EngineForm pick_form(uint8_t which) {
  switch (which % 6) {
    case 0: return kelix::fixture::engine_form({{3, 10, 5}, {5, 20, 6, 'N'}});
    case 1: return kelix::fixture::engine_form({{1, 1, 0}, {1, 2, 8, 'D'}, {2, 5, 12, 'D'}, {2, 30, 7, 'C', 'N'}}, {'C', 0, 'C'});
    case 2: return kelix::fixture::engine_form({{40, 1, 999, 'R'}, {41, 1, 3, 'T'}}, {'C', 20});
    case 3: return kelix::fixture::engine_form({{1, 1, 3, 'L', 'N'}});
    case 4: return kelix::fixture::engine_form({{2000, 998, 2, 'C'}}, {'C', 2100});
    default: return kelix::fixture::engine_form({{2, 1, 1}, {2, 2, 1, 'N'}, {2, 3, 1, 'D'}}, {'S', 0, 'N', 'C'});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  kelix::EngineState s;
  s.newline = data[0] & 0x80 ? kelix::NewlineMode::cr : kelix::NewlineMode::any;
  check(!kelix::load_form(s, pick_form(data[0])));
  const std::size_t take_every = 1 + data[1] % 16;
  const std::size_t most_per_char = 2 * 65535 + 3 + 2 * 65535 + 1000 + 2 * 999 + 64;
  for (std::size_t i = 2; i < size; ++i) {
    const std::size_t before = s.output.size();
    kelix::capture_char(s, data[i]);
    check(s.output.size() - before <= most_per_char);
    check(s.field_count >= 0 && static_cast<std::size_t>(s.field_count) <= s.field_buffer.size());
    if (!s.start_pending) {
      check(s.target_blank >= 0 && s.form.blanks[static_cast<std::size_t>(s.target_blank)].print_flag() == 'Y');
      check(s.field_count <= s.form.blanks[static_cast<std::size_t>(s.target_blank)].length());
    }
    if (i % take_every == 0) kelix::take_output(s, kelix::ready_output(s));
  }
  kelix::end_job(s);
  check(s.start_pending);
  return 0;
}
