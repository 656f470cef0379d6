// Use on a form of 599 blanks whose copies database holds 10,000 copies, and
// Next through those copies. Run by hand; the argument is the number of copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/retrieval.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

// 599 blanks of 5 characters, the first a retrieval key.
std::string big_form() {
  std::string text = "form BIG\ndescription \"Benchmark form\"\n";
  for (int i = 0; i < 599; ++i) {
    text += "blank " + std::to_string(i / 10 + 1) + " " + std::to_string((i % 10) * 8 + 1) + " 5 \"Blank " +
            std::to_string(i + 1) + "\" L Y " + (i == 0 ? "Y" : "N") + " E\n";
  }
  return text;
}

// A session whose directory holds the form and its copies, at the form list.
std::unique_ptr<harness::Session> prepared_session(long copies) {
  auto s = std::make_unique<harness::Session>();
  formtext::BuildOptions o;
  o.index_file = "FORM.FEX";
  formtext::BuildResult r = formtext::build_form_text(s->machine().recman(), "", big_form(), o);
  if (!r.ok) {
    std::fprintf(stderr, "cannot build the form: %s\n", r.errors.empty() ? "" : r.errors[0].c_str());
    std::exit(1);
  }
  qv::Quorvel& q = s->program();
  s->keys("Enter");
  s->call([&] {
    q.shell.form_index_path = "FORM.FEX";
    qv::show_form_list(q);
    qv::use_form(q);  // creates BIG.FE with its default copy
  });
  s->call([&] {
    for (long i = 0; i < copies; ++i) {
      q.copy.clear();
      char stamp[16];
      std::snprintf(stamp, sizeof stamp, "90%02ld%02ld%02ld:%02ld", (i / 40000) % 12 + 1, (i / 1440) % 28 + 1,
                    (i / 60) % 24, i % 60);
      q.copy.set_stamp(stamp);
      std::snprintf(q.copy.value(12), 6, "%05ld", i % 100000);
      if (qv::db_insert(q, q.index.copies_path) != 0) std::exit(1);
    }
  });
  return s;
}

void BM_UseForm(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  for (auto _ : state) {
    state.PauseTiming();
    s->call([&] { qv::show_form_list(q); });
    s->keys("Enter");
    state.ResumeTiming();
    s->call([&] { qv::use_form(q); });
  }
  if (q.shell.copy_state != 1) state.SkipWithError("Use did not open the copies");
}

void BM_NextCopy(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  for (auto _ : state) {
    s->keys("Esc");  // leaves the entry (or acknowledges the wrap message)
    s->call([&] { qv::next_copy(q); });
  }
  if (q.shell.copy_state != 2) state.SkipWithError("Next did not read copies");
}

// Wildcard's search over every stored copy when none matches: the pattern
// fixes the first blank's value to a text no copy holds.
void BM_WildcardNoMatch(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  q.entry.locate_pattern.fill(0);
  std::memcpy(q.entry.locate_pattern.data() + 12, "zzzzz", 5);
  qv::compile_locate_pattern(q.entry);
  bool found = false;
  for (auto _ : state) {
    s->call([&] {
      bool cancelled = false;
      found = qv::locate_copy(q, cancelled);
    });
  }
  if (found) state.SkipWithError("the pattern matched a copy");
}

BENCHMARK(BM_UseForm)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextCopy)->Arg(10'000)->Unit(benchmark::kMicrosecond)->Iterations(10'000);
BENCHMARK(BM_WildcardNoMatch)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
