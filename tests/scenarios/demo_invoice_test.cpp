// The demo invoice as its description builds it: each line's amount is the
// quantity times the unit price, the subtotal the sum of the amount column
// and the invoice total the subtotal with sales tax and freight.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/storage/db.h"
#include "records/form_index_record.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

std::string value_named(harness::Session& s, const std::string& name) {
  qv::Quorvel& q = s.program();
  for (int i = 0; i < q.blanks.blank_count; ++i) {
    if (q.blanks[i].name() == name) return q.copy.value(q.blanks[i].data_offset());
  }
  ADD_FAILURE() << "no blank " << name;
  return {};
}

harness::Session& enter_times(harness::Session& s, int n) {
  for (int i = 0; i < n; ++i) s.keys("Enter");
  return s;
}

TEST(DemoInvoiceScenario, LinesSubtotalAndTotalAreComputed) {
  harness::Session s;
  scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
  scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
  s.ahead("Space").keys("u Down Enter Esc");  // Use, the second form (INVOICE): entry on its first blank
  enter_times(s, 11);                         // the heading blanks, up to the first line
  s.text("3").keys("Enter Enter").text("2.50").keys("Enter Enter");   // line 1
  s.text("2").keys("Enter Enter").text("10").keys("Enter Enter");     // line 2
  enter_times(s, 8 * 4 + 1);                                          // lines 3 to 10, the subtotal
  s.text("1.25").keys("Enter").text("4").keys("Enter");               // sales tax, freight
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_named(s, "Amount 1"), "7.50");
  EXPECT_EQ(value_named(s, "Amount 2"), "20.00");
  EXPECT_EQ(value_named(s, "Amount 3"), "");
  EXPECT_EQ(value_named(s, "Subtotal"), "27.50");
  EXPECT_EQ(value_named(s, "Invoice total"), "32.75");
}

}  // namespace

namespace {

// The demo customer card stored through the program: Use CUSTOMER, Add, the
// values, Save, and back to the main menu.
void store_customer(harness::Session& s) {
  s.ahead("Space").keys("u Enter a");  // Use, CUSTOMER (the first form), Add
  s.text("C100").keys("Enter").text("Smithers Hardware").keys("Enter");
  s.text("742 Evergreen Tce").keys("Enter").text("Springfield IL 62704").keys("Enter");
  s.keys("Esc s r");                   // Save, Return to the main menu
}

// Use INVOICE, then its entry from the first blank to the customer number.
void invoice_at_customer_number(harness::Session& s) {
  s.keys("u Down Enter Esc Enter Enter");
}

// The demo's customer card and invoice, built as the demo directory has them.
class DemoForms : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
    scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
  }
  harness::Session s;
};

TEST_F(DemoForms, ACustomerNumberTypedInPartFillsThePulledAddress) {
  store_customer(s);
  invoice_at_customer_number(s);
  s.text("c1").keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_named(s, "Customer number"), "C100");
  EXPECT_EQ(value_named(s, "Customer"), "Smithers Hardware");
  EXPECT_EQ(value_named(s, "Street"), "742 Evergreen Tce");
  EXPECT_EQ(value_named(s, "City, state and ZIP"), "Springfield IL 62704");
  EXPECT_NE(s.screen_text().find("Smithers Hardware"), std::string::npos) << s.screen_text();
}

TEST_F(DemoForms, ALinkThatFindsNothingKeepsTheTypedText) {
  store_customer(s);
  invoice_at_customer_number(s);
  s.text("Z9").keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_named(s, "Customer number"), "Z9");
  EXPECT_EQ(value_named(s, "Customer"), "");
  EXPECT_EQ(value_named(s, "Street"), "");
}

// Type > Formatted prints what the calculations computed.
TEST_F(DemoForms, PrintingPrintsTheComputedValues) {
  s.ahead("Space").keys("u Down Enter Esc");
  enter_times(s, 11);
  s.text("3").keys("Enter Enter").text("2.50").keys("Enter Enter");
  s.keys("Esc t f");  // Type > Formatted
  EXPECT_EQ(s.run(), -1);
  const std::string& printed = s.printer_output();
  EXPECT_NE(printed.find("7.50"), std::string::npos) << printed;
  // The amount column: line 1's amount and the subtotal under it.
  std::size_t lines_before_subtotal = 0, subtotal = printed.find("7.50", printed.find("7.50") + 1);
  ASSERT_NE(subtotal, std::string::npos) << "the subtotal is printed too";
  for (std::size_t i = 0; i < subtotal; ++i) lines_before_subtotal += printed[i] == '\n';
  EXPECT_EQ(lines_before_subtotal, 32u) << "the subtotal prints on line 33";
}

}  // namespace

namespace {

// On the invoice's custom screen a value is edited from the start of its
// field with the rest filled, as on the list screen: the right-justified
// text drawn before must not stay behind in the field's last cells.
TEST_F(DemoForms, ANumberBeingEditedOnTheCustomScreenShowsOnlyItsText) {
  s.ahead("Space").keys("u Down Enter Esc PgDn");  // Use INVOICE: the heading page, then the lines
  s.text("4").keys("Enter").text("Flour").keys("Enter").text("12.25").keys("Enter");  // now on Amount 1
  EXPECT_EQ(s.run(), -1);
  std::string line;
  for (int r = 0; r < 21; ++r) {
    if (s.row(r).find("Flour") != std::string::npos) line = s.row(r);
  }
  EXPECT_NE(line.find("49.00_______"), std::string::npos) << line;
  EXPECT_EQ(line.find("_49.00"), std::string::npos) << line;
}

}  // namespace

namespace {

// Type > Custom switches the invoice to printing through its custom screen,
// stored in its catalog record; Type > Formatted then prints the screen's
// text with the values in their fields.
TEST_F(DemoForms, TypeCustomTurnsOnPrintingThroughTheScreen) {
  s.ahead("Space").keys("u Down Enter t c");  // Use INVOICE, Type > Custom
  std::string question;
  s.then([&] { question = s.row(24); }).keys("y");
  // Back from the Type menu to the copy menu and into entry: past the date,
  // the number, then Type > Formatted.
  s.keys("Esc Esc Enter").text("INV-7").keys("Enter Esc t f");
  EXPECT_EQ(s.run(), -1);
  EXPECT_NE(question.find("Custom printing is currently OFF. Turn ON (Y/N)?"), std::string::npos) << question;
  records::FormIndexRecord stored;
  ASSERT_EQ(qv::db_open(s.program(), "FORM.FEX", stored.bytes, -2), 0);
  ASSERT_EQ(qv::db_get_equal(s.program(), "FORM.FEX", 0, "INVOICE"), 0);
  EXPECT_EQ(stored.custom_printing(), 1);
  const std::string& printed = s.printer_output();
  EXPECT_NE(printed.find("CUSTOMER INVOICE"), std::string::npos) << printed;
  EXPECT_NE(printed.find("INV-7"), std::string::npos) << s.screen_text();
}

}  // namespace
