// The capture engine on a 1 MB print job: throughput of capture_char over
// the demo-like invoice layout, the output taken away as a sender would.
#include <benchmark/benchmark.h>

#include <string>

#include "kelix/engine/engine.h"
#include "kelix/engine/fixture_forms.h"

namespace {

using kelix::fixture::Blank;

// Ten lines of five fields each, of every type, on a continuous form.
kelix::EngineForm invoice_like_form() {
  kelix::EngineForm f = kelix::fixture::engine_form({}, {'C', 67});
  f.blanks.clear();
  const char types[] = {'N', 'L', 'N', 'D', 'C'};
  const int16_t lengths[] = {5, 40, 10, 8, 12};
  const uint16_t columns[] = {3, 10, 52, 64, 74};
  for (uint16_t line = 20; line < 30; ++line) {
    for (int i = 0; i < 5; ++i) {
      f.blanks.push_back(kelix::fixture::blank_record({line, columns[i], lengths[i], types[i]}));
    }
  }
  f.blanks.push_back(kelix::fixture::end_record());
  return f;
}

// The fields follow the order of the types in the layout, one per newline, and five of them take
// 57 bytes. The loop overshoots and resize cuts the job to exactly 1,048,576 bytes: after 18,396
// full rounds and one "12", only the "W" of the next field stays.
std::string one_megabyte_job() {
  const char* fields[] = {"12", "Widgets, blue, boxed by the dozen", "4.50", "90/12/31", "54.00"};
  std::string job;
  for (int i = 0; job.size() < (1u << 20); ++i) {
    job += fields[i % 5];
    job += '\n';
  }
  job.resize(1u << 20);
  return job;
}

void BM_CaptureOneMegabyteJob(benchmark::State& state) {
  const kelix::EngineForm form = invoice_like_form();
  const std::string job = one_megabyte_job();
  std::size_t out_bytes = 0;
  for (auto _ : state) {
    // A fresh state for each iteration, so loading the form is part of the measured time.
    kelix::EngineState s;
    if (kelix::load_form(s, form)) state.SkipWithError("layout refused");
    std::size_t sent = 0;
    for (std::size_t at = 0; at < job.size(); at += 4096) {
      for (std::size_t i = at; i < at + 4096 && i < job.size(); ++i) kelix::capture_char(s, static_cast<uint8_t>(job[i]));
      // Output is taken after each 4096 input bytes, 256 times per job, so it does not pile up in
      // the state.
      const std::size_t n = kelix::ready_output(s);
      sent += n;
      kelix::take_output(s, n);
    }
    kelix::end_job(s);
    // What end_job leaves in the output is only counted, not taken, which completes the total.
    sent += s.output.size();
    benchmark::DoNotOptimize(sent);
    out_bytes = sent;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.size()));
  state.counters["output_bytes"] = static_cast<double>(out_bytes);
}
BENCHMARK(BM_CaptureOneMegabyteJob)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
