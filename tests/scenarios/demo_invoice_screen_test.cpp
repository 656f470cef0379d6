// The demo invoice's custom entry screen as the program takes it in on Use:
// the catalog flag, the screen image from INVOICE.cus, the entry order from
// the placements in the layout and the two pages from INVOICE.FEP.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

std::string image_row(const qv::ScreenImage& image, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(image.ch(row, c));
  return out;
}

class DemoInvoiceScreenScenario : public testing::Test {
 protected:
  DemoInvoiceScreenScenario() {
    scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
    scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
    s.ahead("Space").keys("u Down Enter");  // Use, the second form (INVOICE)
    EXPECT_EQ(s.run(), -1);
  }
  const records::BlankRecord& blank_at_position(int position) {
    return s.program().blanks[s.program().entry.entry_order[static_cast<std::size_t>(position)]];
  }
  harness::Session s;
};

TEST_F(DemoInvoiceScreenScenario, UseTakesInTheScreenItsEntryOrderAndItsTwoPages) {
  qv::Quorvel& q = s.program();
  EXPECT_EQ(q.index.record.custom_screen(), 1);
  ASSERT_EQ(q.entry.entry_count, 56) << "every blank of the invoice is placed";
  EXPECT_EQ(blank_at_position(1).name(), "Invoice date");
  EXPECT_EQ(blank_at_position(3).name(), "Customer number");
  // The bill-to block (pulled from the customer card) before the ship-to block.
  EXPECT_EQ(blank_at_position(4).name(), "Customer");
  EXPECT_EQ(blank_at_position(6).name(), "City, state and ZIP");
  EXPECT_EQ(blank_at_position(7).name(), "Ship to");
  EXPECT_EQ(blank_at_position(12).name(), "Quantity 1");
  EXPECT_EQ(blank_at_position(55).name(), "Invoice total");
  EXPECT_EQ(blank_at_position(56).name(), "Remarks");

  ASSERT_EQ(q.entry.page_count, 2);
  EXPECT_EQ(q.entry.page_table[0].top_row, 0);
  EXPECT_EQ(q.entry.page_table[0].first_entry, 1);
  EXPECT_EQ(q.entry.page_table[1].top_row, 21);
  EXPECT_EQ(q.entry.page_table[1].left_col, 0);
  EXPECT_EQ(q.entry.page_table[1].first_entry, 12);
  EXPECT_EQ(q.entry.page_table[2].top_row, -1) << "the end of the page table";
}

TEST_F(DemoInvoiceScreenScenario, EveryPlacedBlankSitsOnItsUnderscoresInTheFieldColourInsideItsPage) {
  qv::Quorvel& q = s.program();
  const qv::CustomScreenState& screen = q.custom_screen;
  EXPECT_EQ(screen.label_colour, 0x70);
  EXPECT_EQ(image_row(screen.image, 1, 3, 16), "CUSTOMER INVOICE");
  EXPECT_EQ(screen.image.ch(0, 0), 0xC9) << "the double box's top left corner";
  EXPECT_EQ(screen.image.ch(2, 40), 0xD1) << "a single line meeting the double one";
  for (int position = 1; position <= q.entry.entry_count; ++position) {
    const records::BlankRecord& b = blank_at_position(position);
    SCOPED_TRACE(b.name());
    EXPECT_EQ(image_row(screen.image, b.screen_row(), b.screen_col(), b.length()), std::string(b.length(), '_'));
    EXPECT_EQ(screen.image.attr(b.screen_row(), b.screen_col()), 0x1F);
    const int page = position < 12 ? 0 : 1;
    const int top = q.entry.page_table[static_cast<std::size_t>(page)].top_row;
    EXPECT_GE(b.screen_row(), top);
    EXPECT_LE(b.screen_row(), top + 20) << "visible in its page's window";
    EXPECT_LE(b.screen_col() + b.length(), 80);
  }
}

// Data entry on the demo invoice opens on page 1, the heading; PgDn turns
// to page 2, the invoice lines and totals.
TEST(DemoInvoiceEntryScenario, OpensOnTheHeadingAndPgDnTurnsToTheLines) {
  harness::Session s;
  scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
  scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
  std::string screen;
  s.ahead("Space").keys("u Down Enter Esc");  // Use INVOICE: entry on its first blank
  s.then([&] { screen = s.screen_text(); }).keys("PgDn");
  EXPECT_EQ(s.run(), -1);
  EXPECT_NE(screen.find("CUSTOMER INVOICE"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Customer number"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Unit price"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Invoice date"), std::string::npos) << screen;

  screen = s.screen_text();
  EXPECT_NE(screen.find("Unit price"), std::string::npos) << screen;
  EXPECT_NE(screen.find("INVOICE TOTAL"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Remarks"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("CUSTOMER INVOICE"), std::string::npos) << screen;
}

}  // namespace
