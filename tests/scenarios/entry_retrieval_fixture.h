#pragma once
// A form with two retrieval keys, a date and a number, for Key and Wildcard.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {

inline std::string retrieval_form() {
  return "form RETR\n"
         "description \"Retrieval form\"\n"
         "copies-to-keep none\n"
         "blank 2 10 30 \"Customer\" L Y Y E\n"
         "blank 3 10 20 \"City\" L Y Y E\n"
         "blank 4 10 8 \"Date\" D Y N E\n"
         "blank 5 10 6 \"Qty\" N Y N E\n";
}
enum RetrievalBlank { kCustomer = 0, kCity = 1, kDate = 2, kQty = 3 };

class RetrievalScenario : public CopiesScenario {
 protected:
  void SetUp() override {
    select(retrieval_form());
    open();
  }
  char* value(int blank) { return q().copy.value(q().blanks[blank].data_offset()); }
  std::string text(int blank) { return value(blank); }
  void set(int blank, const std::string& v) {
    std::memset(value(blank), 0, static_cast<std::size_t>(q().blanks[blank].length()) + 1);
    std::memcpy(value(blank), v.data(), v.size());
  }
  // A stored copy, a minute after the one before so that stamps differ.
  // `date` is in stored order, year first ("90/05/10").
  void store(const std::string& customer, const std::string& city = "", const std::string& date = "",
             const std::string& qty = "") {
    s.clock().advance_ms(60'000);
    run(qv::add_copy);
    set(kCustomer, customer);
    set(kCity, city);
    set(kDate, date);
    set(kQty, qty);
    run(qv::save_copy);
  }
  // Every record of the copies database in stamp order, byte for byte.
  // The record manager is put back where it stood, so a later Save still
  // updates the copy being edited.
  std::vector<std::string> stored_bytes() {
    qv::CopyBuffer keep = q().copy;
    std::vector<std::string> out;
    const std::string& path = q().index.copies_path;
    const bool positioned = q().shell.copy_state == 2 && qv::db_get_position(q(), path) == 0;
    const qv::CopyBuffer position = q().copy;
    for (int16_t st = qv::db_get_first(q(), path, 0); st == 0; st = qv::db_get_next(q(), path)) {
      out.emplace_back(reinterpret_cast<const char*>(q().copy.bytes.data()), qv::kCopyRecordSize);
    }
    if (positioned) {
      q().copy = position;
      EXPECT_EQ(qv::db_get_direct(q(), path), 0);
    }
    q().copy = keep;
    return out;
  }
  // How many records of `before` are no longer stored byte for byte.
  int records_changed(const std::vector<std::string>& before) {
    const std::vector<std::string> now = stored_bytes();
    int changed = 0;
    for (const std::string& r : before) changed += std::find(now.begin(), now.end(), r) == now.end();
    return changed;
  }
};

}  // namespace copies_scenarios
