// The layout editor's key to flushed screen: a key read, the editor's redraw
// of the rulers, the grid window and the blank panel, and the terminal
// renderer's flush of the changed cells. The time reported is per key.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/video/renderer.h"
#include "quorvel/designer/layout_editor.h"
#include "quorvel/program.h"
#include "tests/harness/harness.h"

namespace {

constexpr int kKeysPerRun = 400;
const char* const kCycle[] = {"Down", "Right", "Right", "Down", "Left", "Up", "Right", "Down"};

// 599 blanks: 60 lines of ten blanks of six characters (the last line nine).
void fill_dense_layout(qv::Quorvel& q) {
  qv::clear_table(q.blanks);
  int n = 0;
  for (uint16_t row = 1; n < qv::kMaxBlanks; ++row) {
    for (uint16_t i = 0; i < 10 && n < qv::kMaxBlanks; ++i, ++n) {
      auto& b = q.blanks[n];
      qv::init_new_blank(b, row, static_cast<uint16_t>(1 + i * 7));
      b.set_length(6);
      b.set_name("Blank " + std::to_string(n));
    }
  }
  q.blanks.blank_count = static_cast<int16_t>(n);
  qv::set_end_marker(q.blanks);
  q.index.record.set_line_spacing('N');
}

void BM_EditorKeyToFlushedScreen(benchmark::State& state) {
  for (auto _ : state) {
    harness::Session s;
    qv::Quorvel& q = s.program();
    platform::TerminalRenderer renderer({true, platform::GlyphMode::kUtf8});
    renderer.set_terminal_size(platform::Display::kRows, platform::Display::kCols);
    std::string out;
    const platform::Display& screen = s.machine().display;
    fill_dense_layout(q);
    s.call([&] { qv::open_layout_screen(q); });
    renderer.render(screen, out);
    for (int k = 0; k < kKeysPerRun; ++k) {
      s.keys(kCycle[k % 8]);
      s.then([&] {
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
      });
    }
    s.keys("Esc");
    const auto start = std::chrono::steady_clock::now();
    s.call([&] { qv::layout_editor(q); });
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count() / kKeysPerRun);
    // Every key was handled: the cycle goes two lines down and two columns right.
    if (q.designer.cursor_row != 1 + kKeysPerRun / 4 || q.designer.cursor_col != 1 + kKeysPerRun / 4) {
      state.SkipWithError("the editor did not handle every key");
      break;
    }
  }
}
BENCHMARK(BM_EditorKeyToFlushedScreen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
