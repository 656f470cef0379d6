// The custom entry screen redrawn after a key, and the terminal bytes for it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/video/renderer.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/entry_test_fixtures.h"
#include "quorvel/entry/custom_entry_view.h"
#include "quorvel/program.h"
#include "tests/harness/harness.h"

namespace {

// A screen full of text with 40 blanks of 10 characters placed on it.
void prepare(qv::Quorvel& q) {
  qv::clear_table(q.blanks);
  for (int r = 0; r < qv::kScreenImageRows; ++r) {
    for (int c = 0; c < qv::kScreenImageCols; ++c) q.custom_screen.image.set(r, c, static_cast<uint8_t>('A' + (r + c) % 26), 0x1E);
  }
  q.entry.entry_count = 0;
  for (int i = 0; i < 40; ++i) {
    const int b = qv::entry_test::append_blank(q, static_cast<uint16_t>(i + 1), 1, 10, 'L', "value");
    q.blanks[b].set_on_custom_screen(1);
    q.blanks[b].set_screen_row(static_cast<int16_t>(i / 2));
    q.blanks[b].set_screen_col(static_cast<int16_t>((i % 2) * 40));
    q.entry.entry_order[static_cast<std::size_t>(i + 1)] = static_cast<int16_t>(b);
    ++q.entry.entry_count;
  }
  q.entry.custom_screen_active = true;
}

void BM_CustomWindowRedraw(benchmark::State& state) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  prepare(q);
  for (auto _ : state) {
    qv::draw_custom_entry_screen(q);
    benchmark::DoNotOptimize(q.machine.display);
  }

  // Bytes sent when the redraw follows a changed value of one blank.
  platform::TerminalRenderer renderer({true, platform::GlyphMode::kUtf8});
  std::string out;
  qv::draw_custom_entry_screen(q);
  renderer.render(q.machine.display, out);
  out.clear();
  qv::entry_test::set_value(q, 0, "changed");
  qv::draw_custom_entry_screen(q);
  renderer.render(q.machine.display, out);
  state.counters["bytes_after_one_value"] = static_cast<double>(out.size());
}
BENCHMARK(BM_CustomWindowRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
