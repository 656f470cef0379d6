// Out > All and In > All of a form of 50 blanks (text, numbers and dates)
// whose copies database holds the argument's number of copies. The highest
// heap memory the command added is reported: streamed, it does not grow with
// the number of copies. Run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/merge/merge.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

constexpr int kBlanks = 50;

std::string merge_form() {
  std::string text = "form MRG\ndescription \"Merge benchmark form\"\n";
  const char* types[] = {"L", "N", "L", "D", "L"};
  for (int i = 0; i < kBlanks; ++i) {
    const char* t = types[i % 5];
    const int length = t[0] == 'D' ? 8 : t[0] == 'N' ? 10 : 20;
    text += "blank " + std::to_string(i / 4 + 1) + " " + std::to_string((i % 4) * 20 + 1) + " " +
            std::to_string(length) + " \"Blank " + std::to_string(i + 1) + "\" " + t + " Y " + (i == 0 ? "Y" : "N") +
            " E\n";
  }
  return text;
}

// Anonymous resident memory (heap and stacks, not the database file the
// record manager maps), in kB.
long anon_rss_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  }
  return 0;
}

// The highest anonymous memory seen while `fn` runs, sampled every 5 ms,
// less what there was before.
long anon_growth_kb(const std::function<void()>& fn) {
  const long before = anon_rss_kb();
  std::atomic<long> peak{before};
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak.load(), anon_rss_kb());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  fn();
  done = true;
  sampler.join();
  return std::max(peak.load(), anon_rss_kb()) - before;
}

// A session on the copy menu of the form with `copies` stored copies.
std::unique_ptr<harness::Session> prepared_session(long copies) {
  auto s = std::make_unique<harness::Session>();
  formtext::BuildOptions o;
  o.index_file = "FORM.FEX";
  formtext::BuildResult r = formtext::build_form_text(s->machine().recman(), "", merge_form(), o);
  if (!r.ok) {
    std::fprintf(stderr, "cannot build the form: %s\n", r.errors.empty() ? "" : r.errors[0].c_str());
    std::exit(1);
  }
  qv::Quorvel& q = s->program();
  s->keys("Enter");
  s->call([&] {
    q.shell.form_index_path = "FORM.FEX";
    qv::show_form_list(q);
    qv::use_form(q);
  });
  s->call([&] {
    if (qv::db_begin_transaction(q) != 0) std::exit(1);
    for (long i = 0; i < copies; ++i) {
      q.copy.clear();
      q.copy.set_stamp("90010112:00");
      for (int b = 0; b < kBlanks; ++b) {
        const records::BlankRecord& blank = q.blanks[b];
        std::string v;
        switch (blank.type()) {
          case 'N': v = std::to_string(i) + "." + std::to_string(b % 100); break;
          case 'D': v = "90/" + std::to_string(i % 12 + 11) + "/" + std::to_string(i % 18 + 10); break;
          default: v = "Name " + std::to_string(i) + ", \"" + std::to_string(b) + "\""; break;
        }
        if (blank.type() == 'D') v = "90/" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "/1" + std::to_string(i % 9);
        std::memcpy(q.copy.value(blank.data_offset()), v.data(), std::min<std::size_t>(v.size(), static_cast<std::size_t>(blank.length())));
      }
      if (qv::db_insert(q, q.index.copies_path) != 0) std::exit(1);
    }
    if (qv::db_end_transaction(q) != 0) std::exit(1);
  });
  return s;
}

void BM_OutAll(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  long growth = 0;
  for (auto _ : state) growth = anon_growth_kb([&] { s->call([&] { qv::merge_out_all(q); }); });
  state.counters["file_mb"] = static_cast<double>(s->read_file("MRG.FEA").size()) / 1e6;
  state.counters["anon_kb_added"] = static_cast<double>(growth);
}

void BM_InAll(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  s->call([&] { qv::merge_out_all(q); });
  long growth = 0;
  for (auto _ : state) growth = anon_growth_kb([&] { s->call([&] { qv::merge_in_all(q); }); });
  if (q.merge.active()) state.SkipWithError("In > All stopped on a bad line");
  state.counters["anon_kb_added"] = static_cast<double>(growth);
}

}  // namespace

BENCHMARK(BM_OutAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
