// save_layout over 10,000 stored copies (keep mode, one blank added) and
// copy_form_data of 10,000 copies. Run by hand; the argument is the number
// of copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "quorvel/designer/form_copy.h"
#include "quorvel/designer/save_layout.h"
#include "quorvel/entry/copies.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

// Leaves index 598 free for the blank that BM_SaveKeepingCopies adds, which makes 599.
constexpr int kBlanks = 598;

// 598 blanks of 5 characters, the first a retrieval key.
std::string big_form() {
  std::string text = "form BIG\ndescription \"Benchmark form\"\n";
  for (int i = 0; i < kBlanks; ++i) {
    // Ten blanks to a row at columns 1, 9, 17 up to 73, so blanks of 5 characters stay 3 columns
    // apart. The last one, i = 597, lands on row 60, column 57.
    text += "blank " + std::to_string(i / 10 + 1) + " " + std::to_string((i % 10) * 8 + 1) + " 5 \"Blank " +
            std::to_string(i + 1) + "\" L Y " + (i == 0 ? "Y" : "N") + " E\n";
  }
  return text;
}

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// Makes BIG the current form straight from the catalog and loads its layout, without going through
// the form list. Both benchmarks call it again before each timed run, because the run before may
// have changed the blanks and the index fields.
void use_big(qv::Quorvel& q) {
  q.shell.form_index_path = "FORM.FEX";
  if (qv::open_form_index(q) != 0 || qv::read_form(q, "BIG") != 0) fail("no catalog record");
  q.shell.index_state = 2;
  // Zeroed first, so nothing of a longer earlier name is left behind the three letters.
  q.index.current_form.fill(0);
  std::memcpy(q.index.current_form.data(), "BIG", 3);
  qv::form_file_names(q);
  if (qv::open_layout(q) != 0 || qv::load_layout(q) != 0) fail("cannot load the layout");
}

// A session whose directory holds the form and its copies; the files as
// they are then are kept aside under "kept/".
std::unique_ptr<harness::Session> prepared_session(long copies) {
  auto s = std::make_unique<harness::Session>();
  formtext::BuildOptions o;
  o.index_file = "FORM.FEX";
  formtext::BuildResult r = formtext::build_form_text(s->machine().recman(), "", big_form(), o);
  if (!r.ok) fail("cannot build the form");
  qv::Quorvel& q = s->program();
  s->call([&] {
    use_big(q);
    // The specification is derived from the loaded blanks, so use_big has to run before this.
    std::vector<uint8_t> spec = qv::copies_specification(q.blanks);
    if (qv::db_create(q, "BIG.FE", spec) != 0) fail("cannot create the copies");
    qv::db_open(q, "BIG.FE", {q.copy.bytes.data(), q.copy.bytes.size()}, -1);
    q.copy.clear();
    // The copy stamped DEFAULT goes in before the numbered ones. BM_CopyFormData counts a run as
    // good only when the result is kCopiedWithDefault.
    q.copy.set_stamp("DEFAULT");
    if (qv::db_insert(q, "BIG.FE") != 0) fail("cannot insert");
    for (long i = 0; i < copies; ++i) {
      q.copy.clear();
      char stamp[16];
      // Treats i as minutes, so the stamps differ: i = 1500 gives "90010201:00", day 2 at 01:00.
      // Up to 10,000 copies stay within month 01 and days 1 to 7, so no stamp repeats there.
      std::snprintf(stamp, sizeof stamp, "90%02ld%02ld%02ld:%02ld", (i / 40000) % 12 + 1, (i / 1440) % 28 + 1,
                    (i / 60) % 24, i % 60);
      q.copy.set_stamp(stamp);
      // Every blank gets the copy's number as five digits, which with the terminating zero fill
      // the 6 bytes allowed. The modulo keeps the number from growing to a sixth digit.
      for (const auto& b : qv::used_blanks(q.blanks)) std::snprintf(q.copy.value(b.data_offset()), 6, "%05ld", i % 100000);
      if (qv::db_insert(q, "BIG.FE") != 0) fail("cannot insert");
    }
    qv::db_close(q, "BIG.FE");
    qv::db_close(q, "FORM.FEX");
  });
  std::filesystem::create_directories(s->dir() / "kept");
  for (const char* f : {"BIG.FE", "BIG.FEL", "FORM.FEX"}) {
    std::filesystem::copy_file(s->dir() / f, s->dir() / "kept" / f);
  }
  return s;
}

// Puts the form back as it was before any save, so that each iteration again adds the 599th blank
// to a layout of 598. The databases are reset before the files are overwritten, so the program
// does not go on using its state of the old ones.
void restore(harness::Session& s) {
  qv::db_reset(s.program());
  for (const char* f : {"BIG.FE", "BIG.FEL", "FORM.FEX"}) {
    std::filesystem::copy_file(s.dir() / "kept" / f, s.dir() / f, std::filesystem::copy_options::overwrite_existing);
  }
}

void BM_SaveKeepingCopies(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  bool saved = true;
  for (auto _ : state) {
    state.PauseTiming();
    restore(*s);
    s->call([&] {
      use_big(q);
      // One blank more, after the last row.
      qv::BlankTable& t = q.blanks;
      qv::init_new_blank(t[kBlanks], 100, 1);
      t[kBlanks].set_length(5);
      t.blank_count = kBlanks + 1;
      qv::set_end_marker(t);
      q.layout_save.save_step = 1;
    });
    // The key is queued before the clock starts again, so save_layout finds its answer waiting and
    // the time holds no wait for input.
    s->keys("n");  // keep the copies
    state.ResumeTiming();
    // Once a save has failed, the && skips the later ones and the error is reported after the
    // loop.
    s->call([&] { saved = saved && qv::save_layout(q); });
  }
  if (!saved) state.SkipWithError("the save did not run to its end");
}

void BM_CopyFormData(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  bool copied = true;
  for (auto _ : state) {
    state.PauseTiming();
    s->call([&] {
      use_big(q);
      std::vector<uint8_t> spec = qv::copies_specification(q.blanks);
      // The iteration before left NEW.FE open, so it is closed before it is created anew.
      qv::db_close(q, "NEW.FE");
      if (qv::db_create(q, "NEW.FE", spec) != 0) fail("cannot create the new copies");
      // Set after use_big, which selects BIG: the copies now go to NEW.FE, while BIG is named as
      // the source.
      q.index.copies_path = "NEW.FE";
      q.layout_save.source_dir = "";
      q.layout_save.source_form = "BIG";
      qv::db_open(q, "NEW.FE", {q.copy.bytes.data(), q.copy.bytes.size()}, -1);
    });
    s->keys("y");
    state.ResumeTiming();
    s->call([&] { copied = copied && qv::copy_form_data(q) == qv::DataCopy::kCopiedWithDefault; });
  }
  if (!copied) state.SkipWithError("the copies were not copied");
}

BENCHMARK(BM_SaveKeepingCopies)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyFormData)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
