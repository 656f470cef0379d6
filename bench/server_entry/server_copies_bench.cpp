// Use on a form of 599 blanks whose copies database holds 10,000 copies, and
// Next through those copies, on a PostgreSQL server (QV_TEST_POSTGRES_URL).
// Run by hand; the argument is the number of copies.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/entry/copies.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

// The server and a schema of this run's own.
platform::DatabaseChoice bench_database() {
  const char* url = std::getenv("QV_TEST_POSTGRES_URL");
  // An unset and an empty variable both give an empty choice, whose empty url is what main tests
  // for.
  if (!url || !*url) return {};
  // The process id keeps concurrent runs apart; within one run each call gives the same name, so
  // drop_schema removes what the session used.
  return {url, "qv_bench_" + std::to_string(::getpid())};
}

void drop_schema(const platform::DatabaseChoice& database) {
  PGconn* c = PQconnectdb(database.url.c_str());
  // Hides the notices that DROP would print for a missing schema or for each cascaded object.
  PQclear(PQexec(c, "SET client_min_messages = warning"));
  PQclear(PQexec(c, ("DROP SCHEMA IF EXISTS \"" + database.schema + "\" CASCADE").c_str()));
  PQfinish(c);
}

// 599 blanks of 5 characters, the first a retrieval key.
std::string big_form() {
  std::string text = "form BIG\ndescription \"Benchmark form\"\n";
  for (int i = 0; i < 599; ++i) {
    // Ten blanks share each first number and start 8 apart: i = 598 gives 60 and 65, named "Blank
    // 599".
    text += "blank " + std::to_string(i / 10 + 1) + " " + std::to_string((i % 10) * 8 + 1) + " 5 \"Blank " +
            std::to_string(i + 1) + "\" L Y " + (i == 0 ? "Y" : "N") + " E\n";
  }
  return text;
}

// A session on the server holding the form and its copies, at the form list.
std::unique_ptr<harness::Session> prepared_session(const platform::DatabaseChoice& database, long copies) {
  harness::SessionOptions options;
  options.database = database;
  auto s = std::make_unique<harness::Session>(options);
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
    // Must name the same index file as the build options above, or the list would not find BIG.
    q.shell.form_index_path = "FORM.FEX";
    qv::show_form_list(q);
    qv::use_form(q);  // creates BIG.FE with its default copy
  });
  s->call([&] {
    // One transaction spans all the inserts, so the server need not commit each copy by itself.
    if (qv::db_begin_transaction(q) != 0) std::exit(1);
    for (long i = 0; i < copies; ++i) {
      // The same record serves every insert, so it is cleared first to carry nothing over.
      q.copy.clear();
      char stamp[16];
      // Spreads copies a minute apart: i = 1500 gives "90010201:00". Stamps differ for every i
      // below 40,000.
      std::snprintf(stamp, sizeof stamp, "90%02ld%02ld%02ld:%02ld", (i / 40000) % 12 + 1, (i / 1440) % 28 + 1,
                    (i / 60) % 24, i % 60);
      q.copy.set_stamp(stamp);
      // Writes into the record itself: five digits and the terminating NUL fill the 6 bytes, and
      // the remainder keeps larger i to five digits.
      std::snprintf(q.copy.value(12), 6, "%05ld", i % 100000);
      if (qv::db_insert(q, q.index.copies_path) != 0) std::exit(1);
    }
    if (qv::db_end_transaction(q) != 0) std::exit(1);
  });
  return s;
}

void BM_UseFormOnTheServer(benchmark::State& state) {
  const platform::DatabaseChoice database = bench_database();
  {
    // The session ends with this block, before drop_schema, so the schema is not dropped under a
    // live connection.
    auto s = prepared_session(database, state.range(0));
    qv::Quorvel& q = s->program();
    for (auto _ : state) {
      // Going back to the form list is left out of the time; only use_form is measured.
      state.PauseTiming();
      s->call([&] { qv::show_form_list(q); });
      s->keys("Enter");
      state.ResumeTiming();
      s->call([&] { qv::use_form(q); });
    }
    if (q.shell.copy_state != 1) state.SkipWithError("Use did not open the copies");
  }
  drop_schema(database);
}

void BM_NextCopyOnTheServer(benchmark::State& state) {
  const platform::DatabaseChoice database = bench_database();
  {
    auto s = prepared_session(database, state.range(0));
    qv::Quorvel& q = s->program();
    for (auto _ : state) {
      // This key is timed together with next_copy, as the timer is not paused here.
      s->keys("Esc");  // leaves the entry (or acknowledges the wrap message)
      s->call([&] { qv::next_copy(q); });
    }
    if (q.shell.copy_state != 2) state.SkipWithError("Next did not read copies");
  }
  drop_schema(database);
}

BENCHMARK(BM_UseFormOnTheServer)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(20);
// A fixed iteration count makes the library run the function once, without trial runs that would
// repeat the costly setup.
BENCHMARK(BM_NextCopyOnTheServer)->Arg(10'000)->Unit(benchmark::kMicrosecond)->Iterations(10'000);

}  // namespace

int main(int argc, char** argv) {
  if (bench_database().url.empty()) {
    std::fprintf(stderr,
                 "server_copies_bench: QV_TEST_POSTGRES_URL is not set: start a server with "
                 "eval \"$(scripts/pg-test-cluster env)\"\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
