// Previewing a 100-page job: interpretation alone, to PDF, and to PNG pages
// at 150 dpi. Each page is an invoice's worth of text: 40 lines of values at
// their columns, a pitch change, a reverse feed and a form feed. Run by hand.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "quorvel/preview/preview_request.h"

namespace {

using namespace qv::preview;

std::string hundred_page_job() {
  // The literal is cut in two after \x1b because a hex escape takes every hex digit that follows,
  // and the 2 would otherwise become part of it.
  std::string job = "\x1b@\x1b" "2\x1bP\x12";
  for (int page = 0; page < 100; ++page) {
    for (int line = 0; line < 40; ++line) {
      job += "\r\n";
      job += std::string(static_cast<std::size_t>(2 + line % 7), ' ');
      job += "Value " + std::to_string(page) + "/" + std::to_string(line);
      job += std::string(20, ' ') + "1234.56";
      if (line % 10 == 0) job += "\x1bP\x0f" "condensed remark\x1bP\x12";
    }
    job += "\x1bj\x24" "TOTAL\x0c";
  }
  return job;
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv_preview_bench_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// The span only borrows the string's bytes, so each caller keeps job in a named variable for as
// long as its loop runs.
std::span<const uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

void BM_Interpret100Pages(benchmark::State& state) {
  const std::string job = hundred_page_job();
  for (auto _ : state) {
    Interpretation r = interpret_job(bytes(job), qv::PrinterConfig{}, PrinterFamily::kNinePin, Paper{});
    benchmark::DoNotOptimize(r);
  }
}

void BM_Preview100PagesToPdf(benchmark::State& state) {
  const std::string job = hundred_page_job();
  TempDir dir;
  PreviewRequest request;
  for (auto _ : state) {
    const PreviewResult r = preview_job(bytes(job), request, (dir.path / "out.pdf").string());
    // The job holds 100 form feeds, the last at its very end, so a count of 100 also shows that no
    // empty page was added after it.
    if (!r.error.empty() || r.pages != 100) state.SkipWithError("preview failed");
  }
}

void BM_Preview100PagesToPng150Dpi(benchmark::State& state) {
  const std::string job = hundred_page_job();
  TempDir dir;
  PreviewRequest request;
  request.output.png_dpi = 150;
  for (auto _ : state) {
    const PreviewResult r = preview_job(bytes(job), request, (dir.path / "out.png").string());
    if (!r.error.empty() || r.files.size() != 100) state.SkipWithError("preview failed");
  }
}

}  // namespace

BENCHMARK(BM_Interpret100Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview100PagesToPdf)->Unit(benchmark::kMillisecond);
// Two iterations are fixed here instead of letting the library repeat until its minimum time is
// reached.
BENCHMARK(BM_Preview100PagesToPng150Dpi)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
