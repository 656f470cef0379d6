/*
 * Pins the byte layouts of the records: each test fills a record through its setters or builders,
 * then checks the stored bytes, so a moved field or swapped byte order fails even when setter and
 * getter still agree.
 */
#include <gtest/gtest.h>

#include "records/blank_record.h"
#include "records/layout_header.h"
#include "records/settings_block.h"

namespace records {
namespace {

TEST(BlankRecord, IdOrdersByRowThenColumn) {
  EXPECT_EQ(make_blank_id(1, 257), (BlankId{0, 1, 1, 1, 0}));
  EXPECT_EQ(make_blank_id(300, 2), (BlankId{0x01, 0x2C, 0x00, 0x02, 0}));
  // Ids compare byte by byte with the row in front, so row 2 sorts before row 300 although its
  // column, 300, is the larger.
  EXPECT_LT(make_blank_id(2, 300), make_blank_id(300, 2));
}

TEST(BlankRecord, FieldsLandAtStoredOffsets) {
  BlankRecord b;
  b.set_row(0x0102);
  b.set_length(-1);
  b.set_name("Customer");
  b.set_linked_form("INVOICE");
  EXPECT_EQ(b.bytes[0], 0x02);
  EXPECT_EQ(b.bytes[1], 0x01);
  EXPECT_EQ(b.bytes[8], 0xFF);
  EXPECT_EQ(b.bytes[9], 0xFF);
  EXPECT_EQ(b.bytes[17], 'C');
  EXPECT_EQ(b.bytes[81], 'I');
  EXPECT_EQ(b.length(), -1);
}

TEST(LayoutHeader, CarriesCatalogFields) {
  FormIndexRecord f;
  f.set_name("INVOICE");
  f.set_description("Customer invoice");
  f.set_feed_type('C');
  f.set_form_length(66);
  f.set_copies_to_keep("50");
  auto h = LayoutHeader::from_form(f);
  // No setter above supplies this byte; from_form itself fills it.
  EXPECT_EQ(h.bytes[58], 0xFF);
  EXPECT_EQ(h.bytes[61], 'C');
  EXPECT_EQ(h.u16(62), 66);
  EXPECT_EQ(h.text(71, 6), "50");
  EXPECT_EQ(h.text(81, 9), "INVOICE");
  EXPECT_EQ(h.text(17, 41), "Customer invoice");
  for (int i = 0; i < 17; ++i) EXPECT_EQ(h.bytes[i], 0);
}

TEST(SettingsBlock, ScreenThenPrinter) {
  auto s = ScreenConfig::colour_defaults();
  PrinterSettings p;
  p.set_text(PrinterSettings::kPrinterName, 9, "EPSON");
  auto b = SettingsBlock::compose(s, p);
  EXPECT_EQ(b.bytes[4], 0x17);
  EXPECT_EQ(b.u16(18), 0xB800);
  EXPECT_EQ(b.text(22, 9), "EPSON");
}

}  // namespace
}  // namespace records
