#pragma once
// A form in use for the copy-command scenarios: the layout put straight into
// the blank table and the catalog record into the index buffer, as selecting
// the form leaves them, in a harness session of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/messages.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"
#include "tools/qvform/form_text.h"

namespace copies_scenarios {

// Two blanks: a key blank "Customer" (value at 12) and a date (at 43).
inline std::string two_blank_form(const std::string& keep = "none") {
  return "form TEST\n"
         "description \"Test form\"\n"
         "copies-to-keep " + keep + "\n"
         "blank 2 10 30 \"Customer\" L Y Y E\n"
         "blank 3 10 8 \"Date\" D Y N E\n";
}
constexpr uint16_t kCustomerOffset = 12;

inline bool shows(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

class CopiesScenario : public ::testing::Test {
 protected:
  harness::Session s;
  qv::Quorvel& q() { return s.program(); }

  // The form as selecting it leaves the program before its copies are opened.
  void select(const std::string& text) {
    std::vector<formtext::TextError> errors;
    formtext::FormDescription d = formtext::parse_form_text(text, errors);
    ASSERT_TRUE(errors.empty()) << errors[0].to_string();
    select(d);
  }
  void select(const formtext::FormDescription& d) {
    q().index.record = d.form;
    qv::clear_table(q().blanks);
    for (std::size_t i = 0; i < d.blanks.size(); ++i) q().blanks[static_cast<int>(i)] = d.blanks[i];
    q().blanks.blank_count = static_cast<int16_t>(d.blanks.size());
    qv::set_end_marker(q().blanks);
    q().index.copies_path = d.form.name() + ".FE";
    q().shell.copy_state = 0;
  }
  void open() { s.call([&] { qv::open_copies(q()); }); }

  // Runs one command to its end; messages and questions take the keys given.
  void run(void (*command)(qv::Quorvel&), std::string_view keys = "") {
    if (!keys.empty()) s.keys(keys);
    s.call([&] { command(q()); });
  }
  // Row 24 as it is while the program waits for the next scripted key.
  std::string message_seen;
  void capture_message() {
    s.then([&] { message_seen = s.row(24); });
  }

  void type_customer(const std::string& v) {
    std::memset(q().copy.value(kCustomerOffset), 0, 31);
    std::memcpy(q().copy.value(kCustomerOffset), v.data(), v.size());
  }
  std::string customer() { return q().copy.value(kCustomerOffset); }

  // Stored records of the copies database, the default copy among them.
  uint32_t stored_records() {
    qv::CopyBuffer keep = q().copy;
    int16_t st = qv::db_stat(q(), q().index.copies_path);
    EXPECT_EQ(st, 0);
    const auto& b = q().copy.bytes;
    uint32_t n = b[6] | (b[7] << 8) | (b[8] << 16) | (static_cast<uint32_t>(b[9]) << 24);
    q().copy = keep;
    return n;
  }
  // Customers of the stored copies in key-0 (stamp) order; the default copy as "DEFAULT".
  std::vector<std::string> customers_in_stamp_order() {
    qv::CopyBuffer keep = q().copy;
    std::vector<std::string> out;
    const std::string& path = q().index.copies_path;
    for (int16_t st = qv::db_get_first(q(), path, 0); st == 0; st = qv::db_get_next(q(), path)) {
      out.push_back(q().copy.stamp() == "DEFAULT" ? "DEFAULT" : std::string(q().copy.value(kCustomerOffset)));
    }
    q().copy = keep;
    return out;
  }

  void add_and_save(const std::string& customer_name) {
    run(qv::add_copy);
    type_customer(customer_name);
    run(qv::save_copy);
  }
};

}  // namespace copies_scenarios
