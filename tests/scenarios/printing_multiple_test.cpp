// Type > Multiple: the stored copies from a start value to a stop value of
// one retrieval key printed one after another, and the operator's copy as it
// was afterwards.
#include "quorvel/printing/printing.h"
#include "tests/scenarios/entry_retrieval_fixture.h"

namespace copies_scenarios {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kFormFeed = '\f';

std::string padded(const std::string& v, int length) { return v + std::string(static_cast<std::size_t>(length) - v.size(), ' '); }

// One copy of the retrieval form as it reaches the paper: each blank on its
// row at column 10, the customer and city left-justified, an empty date as
// blanks, the quantity right-justified; a hand-fed form ends with a form feed.
std::string printed_copy(const std::string& customer, const std::string& city) {
  const std::string indent(9, ' ');
  return std::string(kCrLf) + indent + padded(customer, 30) + kCrLf + indent + padded(city, 20) + kCrLf + indent +
         std::string(8, ' ') + kCrLf + indent + std::string(6, ' ') + kCrLf + kFormFeed;
}

class MultipleScenario : public RetrievalScenario {
 protected:
  void SetUp() override {
    RetrievalScenario::SetUp();
    store("Taylor", "Leeds");
    store("Smithers", "York");
    store("Adams", "Bath");
    store("smith", "Ely");
    store("Baker", "Hull");
    // The operator is editing a stored copy, one value changed and not saved.
    run(qv::first_copy);
    set(kCity, "Oslo");
    kept_before = q().copy;
    stored_before = stored_bytes();
  }
  // The operator's copy, its state and its place are all as they were: Save
  // changes that copy and no other.
  void expect_operators_copy_back() {
    EXPECT_EQ(text(kCity), "Oslo");
    EXPECT_TRUE(q().copy.bytes == kept_before.bytes) << "the copy in the buffer is not the operator's";
    EXPECT_EQ(q().shell.copy_state, 2);
    EXPECT_FALSE(q().shell.defaults_mode);
    run(qv::save_copy);
    EXPECT_EQ(records_changed(stored_before), 1);
    EXPECT_EQ(customers_in_stamp_order(),
              (std::vector<std::string>{"Smithers", "Adams", "smith", "Baker", "Taylor", "DEFAULT"}));
  }
  qv::CopyBuffer kept_before;
  std::vector<std::string> stored_before;
};

// The stop value SMITH takes in "smith" and "Smithers" (only its five
// letters are compared, in either case) and stops before Taylor. The form is
// hand-fed: the operator is asked to load the next form before each copy
// after the first.
TEST_F(MultipleScenario, MultiplePrintsTheRangeInKeyOrderAndGivesTheOperatorsCopyBack) {
  std::vector<std::string> prompts;
  auto note = [&] { prompts.push_back(s.row(24)); };
  s.text("b").keys("Enter").then(note).text("SMITH").keys("Enter");
  s.then(note).keys("Enter").then(note).keys("Enter");
  run(qv::print_range);

  EXPECT_EQ(s.printer_output(0), printed_copy("Baker", "Hull") + printed_copy("smith", "Ely") +
                                     printed_copy("Smithers", "York"));
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_PRED2(shows, prompts[0], "Enter key information to stop printing");
  EXPECT_PRED2(shows, prompts[1], "Please load next form in printer, press ENTER to continue, ESC to cancel job");
  EXPECT_PRED2(shows, prompts[2], "Please load next form in printer, press ENTER to continue, ESC to cancel job");
  EXPECT_EQ(q().shell.nav_key, 1) << "the key chosen stays for First, Last, Next and Previous";
  expect_operators_copy_back();
}

// The default copy is never printed, even when its key value lies in the
// range, and it does not count as a printed form.
TEST_F(RetrievalScenario, MultipleLeavesOutTheDefaultCopy) {
  store("Baker", "Hull");
  store("Dunn", "Ayr");
  s.keys("y");
  run(qv::edit_defaults);
  set(kCustomer, "Carr");
  run(qv::save_copy);
  int load_next_form = 0;
  s.text("a").keys("Enter").text("z").keys("Enter");
  s.then([&] { load_next_form += shows(s.row(24), "Please load next form"); }).keys("Enter");
  run(qv::print_range);
  EXPECT_EQ(s.printer_output(0), printed_copy("Baker", "Hull") + printed_copy("Dunn", "Ayr"));
  EXPECT_EQ(load_next_form, 1);
  EXPECT_TRUE(q().shell.defaults_mode) << "the default copy is still the one being edited";
  EXPECT_EQ(text(kCustomer), "Carr");
}

// Esc when asked for the next hand-fed form ends the job: the first copy
// stays printed alone.
TEST_F(MultipleScenario, MultipleEndsWhenTheNextHandFedFormIsRefused) {
  s.text("b").keys("Enter").text("SMITH").keys("Enter Esc");
  run(qv::print_range);
  EXPECT_EQ(s.printer_output(0), printed_copy("Baker", "Hull"));
  expect_operators_copy_back();
}

// Esc at the start value or at the stop value ends the command before
// anything is printed, and the operator's copy is there as it was.
TEST_F(MultipleScenario, MultipleCancelledPrintsNothingAndChangesNothing) {
  struct Case {
    const char* name;
    const char* keys;
  };
  const Case cases[] = {{"EscAtTheStartValue", "Esc"}, {"EscAtTheStopValue", "b Enter Esc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(qv::print_range, c.keys);
    EXPECT_EQ(s.printer_output(0), "");
    EXPECT_EQ(text(kCity), "Oslo");
    EXPECT_TRUE(q().copy.bytes == kept_before.bytes) << "the copy in the buffer is not the operator's";
    EXPECT_EQ(q().shell.copy_state, 2);
    EXPECT_EQ(records_changed(stored_before), 0);
  }
  expect_operators_copy_back();
}

// No copy at or after the start value, or none up to the stop value: the
// message, nothing printed, and the operator's copy back.
TEST_F(MultipleScenario, MultipleOverAnEmptyRangeSaysSoAndPrintsNothing) {
  struct Case {
    const char* name;
    const char* start;
    const char* stop;  // null: no stop value is asked for
    const char* status;
  };
  const Case cases[] = {{"NothingFromTheStartValueOn", "zzz", nullptr, " 9"},
                        {"StopValueBeforeTheFirstCopyFound", "c", "b", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.text(c.start).keys("Enter");
    if (c.stop != nullptr) s.text(c.stop).keys("Enter");
    capture_message();
    s.keys("Enter");
    run(qv::print_range);
    EXPECT_PRED2(shows, message_seen, "No copies of form in specified key range");
    EXPECT_PRED2(shows, message_seen, c.status);
    EXPECT_EQ(s.printer_output(0), "");
    EXPECT_TRUE(q().copy.bytes == kept_before.bytes) << "the copy in the buffer is not the operator's";
  }
  expect_operators_copy_back();
}

// A form whose retrieval key is a date.
class MultipleByDateScenario : public CopiesScenario {
 protected:
  void SetUp() override {
    select("form DATED\n"
           "description \"Dated form\"\n"
           "copies-to-keep none\n"
           "feed-type S\n"
           "blank 2 10 30 \"Customer\" L Y N E\n"
           "blank 3 10 8 \"Date\" D Y Y E\n");
    open();
  }
  void store(const std::string& customer, const std::string& date) {
    s.clock().advance_ms(60'000);
    run(qv::add_copy);
    type_customer(customer);
    std::memcpy(q().copy.value(q().blanks[1].data_offset()), date.data(), date.size());
    run(qv::save_copy);
  }
};

// The stop date is typed into a buffer of its own: the first copy of the
// range is printed with its own date, not with the stop date.
TEST_F(MultipleByDateScenario, MultipleByDatePrintsEachCopyWithItsOwnDate) {
  store("March", "90/03/05");
  store("January", "90/01/05");
  store("February", "90/02/05");
  std::string prompt;  // a date is entered when its year is typed
  s.text("010190").then([&] { prompt = s.row(24); }).text("022890");
  run(qv::print_range);
  const std::string indent(9, ' ');
  auto copy = [&](const std::string& customer, const std::string& date) {
    return std::string(kCrLf) + indent + padded(customer, 30) + kCrLf + indent + date + kCrLf + kFormFeed;
  };
  EXPECT_PRED2(shows, prompt, "Enter key information to stop printing");
  EXPECT_EQ(s.printer_output(0), copy("January", "01/05/90") + copy("February", "02/05/90"));
}

}  // namespace
}  // namespace copies_scenarios

#include "tests/scenarios/scenario_forms.h"

namespace {

// Through the whole program: copies typed and saved, then Type > Multiple
// from the copy menu; the printer receives the range.
TEST(MultipleProgramScenario, TypeMultipleFromTheCopyMenuPrintsTheRange) {
  harness::Session s;
  scenario_forms::add_form(s, "form NAMES\n"
                              "description \"Names\"\n"
                              "copies-to-keep none\n"
                              "feed-type S\n"
                              "blank 2 10 12 \"Name\" L Y Y E\n");
  s.ahead("Space");
  s.keys("u Enter");  // Use, the only form
  for (const char* name : {"Cole", "Abel", "Bell"}) {
    s.keys("a").text(name).keys("Esc s");  // Add, the name, Save
    s.then([&] { s.clock().advance_ms(60'000); });
  }
  s.keys("t m").text("a").keys("Enter").text("b").keys("Enter");  // Type > Multiple, a to b
  EXPECT_EQ(s.run(), -1);
  const std::string indent(9, ' ');
  EXPECT_EQ(s.printer_output(0), std::string("\r\n") + indent + "Abel        \r\n\f" + "\r\n" + indent +
                                     "Bell        \r\n\f");
}

}  // namespace
