// Resolving a link blank against a customer form of many stored copies. Run
// by hand; the argument is the number of customer copies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "quorvel/entry/copies.h"
#include "quorvel/links/links.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"
#include "tools/qvform/form_text.h"

namespace {

// The second Y or N after the type marks a retrieval key, so here Number and Name are keys.
constexpr const char* kCustomerForm =
    "form CUSTOMER\n"
    "blank 1 10 10 \"Number\" L Y Y E\n"
    "blank 2 10 30 \"Name\" L Y Y E\n"
    "blank 3 10 30 \"Street\" L Y N E\n"
    "blank 4 10 30 \"City\" L Y N E\n";
// The first blank links to the customer blank at 1,10. Each P blank names that link blank by its
// position in this form, then the customer blank it takes its value from: "1,10 2,10" fetches
// Name.
constexpr const char* kInvoiceForm =
    "form INVOICE\n"
    "blank 1 10 10 \"Customer number\" L Y N L CUSTOMER 1,10\n"
    "blank 2 10 30 \"Customer\" L Y N P 1,10 2,10\n"
    "blank 3 10 30 \"Street\" L Y N P 1,10 3,10\n"
    "blank 4 10 30 \"City\" L Y N P 1,10 4,10\n";

void die(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// Makes a form current from its text alone, without reading the catalog. From then on q.blanks and
// copies_path belong to this form, so put and open_copies work on whichever form was selected
// last.
void select(qv::Quorvel& q, const char* text) {
  std::vector<formtext::TextError> errors;
  formtext::FormDescription d = formtext::parse_form_text(text, errors);
  if (!errors.empty()) die("bad form text");
  q.index.record = d.form;
  qv::load_blanks(q.blanks, d.blanks);
  q.index.current_form.fill(0);
  std::memcpy(q.index.current_form.data(), d.form.name().data(), d.form.name().size());
  q.index.copies_path = d.form.name() + ".FE";
  q.shell.copy_state = 0;
}

void put(qv::Quorvel& q, int blank, const std::string& v) {
  char* to = q.copy.value(q.blanks[blank].data_offset());
  // Clears the value and its terminating zero, so a shorter text leaves no rest of the old one. A
  // longer text is cut to the blank's length and still ends in a zero.
  std::memset(to, 0, static_cast<std::size_t>(q.blanks[blank].length() + 1));
  std::memcpy(to, v.data(), std::min<std::size_t>(v.size(), static_cast<std::size_t>(q.blanks[blank].length())));
}

std::string numbered(const char* prefix, long n, int digits) {
  std::string s = std::to_string(n);
  // numbered("C", 42, 6) gives "C000042". The max keeps a number with more digits than asked for
  // from turning into a huge count of zeros.
  return prefix + std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(s.size()))), '0') + s;
}

std::unique_ptr<harness::Session> prepared_session(long customers) {
  auto s = std::make_unique<harness::Session>();
  for (const char* form : {kCustomerForm, kInvoiceForm}) {
    if (!formtext::build_form_text(s->machine().recman(), "", form).ok) die("cannot build a form");
  }
  qv::Quorvel& q = s->program();
  s->call([&] {
    select(q, kCustomerForm);
    qv::open_copies(q);
    for (long i = 0; i < customers; ++i) {
      q.copy.clear();
      q.copy.set_stamp("2612240900");
      put(q, 0, numbered("C", i, 6));
      put(q, 1, "Customer " + std::to_string(i));
      put(q, 2, std::to_string(i) + " Main Street");
      put(q, 3, "Springfield");
      if (qv::db_insert(q, q.index.copies_path) != 0) die("cannot store a customer");
    }
    // Closed before the next select, which replaces copies_path with the invoice's file.
    qv::db_close(q, q.index.copies_path);
    select(q, kInvoiceForm);
    qv::open_copies(q);
  });
  return s;
}

void BM_ResolveLink(benchmark::State& state) {
  auto s = prepared_session(state.range(0));
  qv::Quorvel& q = s->program();
  bool found = false;
  long i = 0;
  for (auto _ : state) {
    // The key is never a full customer number: it has a small c and one digit less. For i = 1 it
    // is "c07919", which apart from case begins C079190 to C079199, so the lookup has to match
    // without an exact text. Stepping by 7919 spreads the keys, and none repeats within the 2,000
    // iterations.
    put(q, 0, numbered("c", (i++ * 7919) % 10000, 5));
    s->call([&] { found = qv::resolve_link(q, 0); });
  }
  // Checks the last resolution only: the invoice's second blank must hold a customer's name.
  if (!found || std::strncmp(q.copy.value(q.blanks[1].data_offset()), "Customer ", 9) != 0) {
    state.SkipWithError("the link found no customer");
  }
}

// Opening and closing a linked form's layout (0) or copies database (1)
// read-only: what a resolution costs before it reads anything.
void BM_OpenClose(benchmark::State& state) {
  // Always 1000 customers, since the argument here picks the file and not the number of copies.
  auto s = prepared_session(1000);
  qv::Quorvel& q = s->program();
  // A buffer of its own, so the opens do not use the session's current copy.
  qv::CopyBuffer b;
  for (auto _ : state) {
    qv::db_open(q, state.range(0) ? "CUSTOMER.FE" : "CUSTOMER.FEL", {b.bytes.data(), b.bytes.size()}, -2);
    qv::db_close(q, state.range(0) ? "CUSTOMER.FE" : "CUSTOMER.FEL");
  }
}
BENCHMARK(BM_OpenClose)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2'000);
// The keys count on 100,000 customers. With 10,000 the numbers end at C009999, and a key such as
// "c05838" would begin none of them.
BENCHMARK(BM_ResolveLink)->Arg(100'000)->Unit(benchmark::kMicrosecond)->Iterations(2'000);

}  // namespace

BENCHMARK_MAIN();
