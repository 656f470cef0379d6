// Calculated blanks through the whole program: a form with two order lines,
// each line's amount the quantity times the price and a total over the amount
// column, its definitions in the form's calculation file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/calc_def.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

// Blanks in table order: Item, then per line Quantity, Price, Amount; Total.
const char kOrderForm[] =
    "form ORDER\n"
    "description \"Order\"\n"
    "blank 1 10 10 \"Item\" L Y Y E\n"
    "blank 3 10 5 \"Quantity 1\" N Y N E\n"
    "blank 3 20 8 \"Price 1\" N Y N E\n"
    "blank 3 30 10 \"Amount 1\" N Y N C\n"
    "blank 4 10 5 \"Quantity 2\" N Y N E\n"
    "blank 4 20 8 \"Price 2\" N Y N E\n"
    "blank 4 30 10 \"Amount 2\" N Y N C\n"
    "blank 6 30 10 \"Total\" N Y N C\n";
enum Blank { kItem, kQuantity1, kPrice1, kAmount1, kQuantity2, kPrice2, kAmount2, kTotal };

records::CalcDef product(uint8_t row) {
  records::CalcDef d;
  d.set_target(records::make_blank_key(row, 30));
  d.set_precision('2');
  d.set_formula("F1*F2");
  d.set_variable(0, records::make_blank_key(row, 10));
  d.set_variable(1, records::make_blank_key(row, 20));
  d.set_calc_state(1);
  return d;
}

// The total sums the amount column from line 1 down to the total itself: the
// walk passes the total's own blank, which must not count.
records::CalcDef column_total() {
  records::CalcDef d;
  d.set_target(records::make_blank_key(6, 30));
  d.set_precision('2');
  d.set_formula("R1");
  d.set_range(0, {records::make_blank_key(3, 30), records::make_blank_key(6, 30), 'V'});
  d.set_calc_state(1);
  return d;
}

void order_form(harness::Session& s) {
  scenario_forms::add_form(s, kOrderForm);
  scenario_forms::add_calc_file(s, "ORDER", {product(3), product(4), column_total()});
}

std::string value_of(harness::Session& s, int blank) {
  qv::Quorvel& q = s.program();
  return q.copy.value(q.blanks[blank].data_offset());
}

// Start-up, Use on the only form, Esc on the copy menu: entry on Item.
harness::Session& to_entry(harness::Session& s) {
  s.ahead("Space").keys("u Enter Esc");
  return s;
}

TEST(CalcEntryScenario, QuantityAndPriceFillTheAmountAndTheTotal) {
  harness::Session s;
  order_form(s);
  to_entry(s).text("BOLTS").keys("Enter").text("3").keys("Enter").text("2.50").keys("Enter");
  s.keys("Enter").text("2").keys("Enter").text("10").keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, kAmount1), "7.50");
  EXPECT_EQ(value_of(s, kAmount2), "20.00");
  EXPECT_EQ(value_of(s, kTotal), "27.50");
}

TEST(CalcEntryScenario, AChangedPriceUpdatesTheTotal) {
  harness::Session s;
  order_form(s);
  to_entry(s).text("BOLTS").keys("Enter").text("3").keys("Enter").text("2.50").keys("Enter");
  s.keys("Up").text("4").keys("Enter");  // back to the price: 4 over its first digit
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, kPrice1), "4.50");
  EXPECT_EQ(value_of(s, kAmount1), "13.50");
  EXPECT_EQ(value_of(s, kTotal), "13.50");
}

TEST(CalcEntryScenario, PrintingPrintsTheComputedValues) {
  harness::Session s;
  order_form(s);
  to_entry(s).text("BOLTS").keys("Enter").text("3").keys("Enter").text("2.50").keys("Enter");
  s.keys("Esc t f");
  EXPECT_EQ(s.run(), -1);
  const std::string& out = s.printer_output(0);
  // The amount and the total, each once.
  const std::size_t first = out.find("7.50");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("7.50", first + 1), std::string::npos) << out;
}

// A copy stored before the form had its calculations is printed by Type >
// Multiple with its calculated values, as Type > Formatted prints it.
TEST(CalcEntryScenario, MultiplePrintsTheComputedValuesOfStoredCopies) {
  harness::Session s;
  scenario_forms::add_form(s, kOrderForm);
  to_entry(s).text("BOLTS").keys("Enter").text("3").keys("Enter").text("2.50").keys("Enter");
  s.keys("Esc s r").then([&] { scenario_forms::add_calc_file(s, "ORDER", {product(3), product(4), column_total()}); });
  s.keys("u Enter t m").text("B").keys("Enter").text("BZ").keys("Enter");
  EXPECT_EQ(s.run(), -1);
  const std::string& out = s.printer_output(0);
  ASSERT_NE(out.find("BOLTS"), std::string::npos) << "the copy was printed";
  const std::size_t first = out.find("7.50");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("7.50", first + 1), std::string::npos) << out;
}

}  // namespace
