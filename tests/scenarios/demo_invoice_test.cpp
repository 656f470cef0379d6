// The demo invoice as its description builds it: each line's amount is the
// quantity times the unit price, the subtotal the sum of the amount column
// and the invoice total the subtotal with sales tax and freight.
#include <gtest/gtest.h>

#include <string>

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
