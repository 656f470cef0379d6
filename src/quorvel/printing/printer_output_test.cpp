/*
 * Checks the bytes that switching on and the test print send to the harness printer, the margin
 * prompts, and the layout of the settings block. Program functions run inside s.call, which
 * returns false when the function is left waiting for a key; keys queued beforehand let it finish.
 * SetUp gives control sequences single letters as their bytes, so an expected string shows the
 * order in which they were sent.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quorvel/printing/printing.h"
#include "quorvel/printing/test_sequences.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

using printing_test::set_sequence;

struct PrinterOutputTest : ::testing::Test {
  harness::Session s;
  Quorvel& q = s.program();
  void SetUp() override {
    printing_test::set_letter_sequences(q.printer);
  }
  bool shows(int message) { return s.row(24).find(message_text(message)) != std::string::npos; }
};

TEST_F(PrinterOutputTest, SwitchingOnPreparesThePrinterForTheForm) {
  q.index.record.set_line_spacing('C');
  q.index.record.set_char_spacing('N');
  ASSERT_TRUE(s.call([&] { printer_switch(q, true); }));
  EXPECT_TRUE(q.print.printer_on);
  // Reset, init, compressed line spacing and normal pitch, one letter each, in the order
  // printer_switch sends them.
  EXPECT_EQ(s.printer_output(0), "RIC" "P");
  EXPECT_EQ(s.row(21).substr(65, 12), " PRINTER ON ");
  // The 12 characters of the text fill columns 65 to 76, so column 77 must show the frame again.
  EXPECT_EQ(s.ch(21, 77), 205);
  EXPECT_EQ(s.attr(21, 77), attr_frame(q));
  EXPECT_EQ(s.attr(21, 65), attr_bright(q));

  ASSERT_TRUE(s.call([&] { printer_switch(q, false); }));
  EXPECT_FALSE(q.print.printer_on);
  EXPECT_EQ(s.row(21).substr(65, 13), " PRINTER OFF ");
  ASSERT_TRUE(s.call([&] { send_byte(q, 'x'); }));
  EXPECT_EQ(s.printer_output(0), "RIC" "P");  // nothing sent while off
}

TEST_F(PrinterOutputTest, APrinterThatIsNotReadyKeepsTheSwitchOff) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  // Ready needs the selected bit 10h without out of paper (20h) or I/O error (08h). Bit 80h has no
  // say: 90h passes because of 10h, and 80h alone fails.
  const Case cases[] = {{0x90, true}, {0x10, true}, {0x00, false}, {0x30, false}, {0x18, false}, {0x80, false}};
  for (const Case& c : cases) {
    s.printers().set_status(0, c.status);
    EXPECT_EQ(printer_ready(q) == 0, c.ready) << int(c.status);
  }
  s.printers().set_status(0, 0);
  EXPECT_FALSE(s.call([&] { printer_switch(q, true); }));
  EXPECT_TRUE(shows(60));
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { printer_switch(q, true); }));
  EXPECT_FALSE(q.print.printer_on);
  EXPECT_EQ(s.row(21).substr(65, 13), " PRINTER OFF ");
  EXPECT_EQ(s.printer_output(0), "");
}

TEST_F(PrinterOutputTest, TheTestPrintSendsItsPageInOrder) {
  set_sequence(q.printer, seq::kReverseLineFeed, "^");
  ASSERT_TRUE(s.call([&] { test_print(q); }));
  std::string expected = "RI6\r\n\r\n.. and this line below if your printer has reverse linefeed. \r\n^^"
                         "This line should appear on top. \r\n\r\n";
  for (int i = 0; i < 6; ++i) expected += "These lines should print at 6 lines per inch.\r\n";
  expected += "\r\nP** This line should be 5 inches long at 10 cpi. **\r\n\r\n";
  expected += "C--These lines should print at 24 lines per inch.\r\n";
  // With the text lines before and after, these 22 make 24 lines, one inch at that spacing.
  for (int i = 0; i < 22; ++i) expected += "--\r\n";
  expected += "--These lines should print at 24 lines per inch.\r\n6\r\n";
  expected += "S** This line should be 3 inches long at 17 cpi. ***\r\n\r\n\fR";
  EXPECT_EQ(s.printer_output(0), expected);
  EXPECT_FALSE(q.print.printer_on);

  s.printer_output(0).clear();
  set_sequence(q.printer, seq::kReverseLineFeed, "");
  ASSERT_TRUE(s.call([&] { test_print(q); }));
  // With no reverse line feed configured, the first section is left out and the 6-lines-per-inch
  // text follows the opening sequences directly.
  EXPECT_EQ(s.printer_output(0).substr(0, 10), "RI6These l");
}

TEST_F(PrinterOutputTest, TheTestPrintNeedsAReadyPrinter) {
  s.printers().set_status(0, 0x08);
  EXPECT_FALSE(s.call([&] { test_print(q); }));
  EXPECT_TRUE(shows(60));
  EXPECT_EQ(s.printer_output(0), "");
}

TEST_F(PrinterOutputTest, TheTopMarginGoesNegativeOnlyWithAReverseLineFeed) {
  s.keys("Del").text("-2").keys("Enter");
  EXPECT_FALSE(s.call([&] { set_top_margin(q); }));
  EXPECT_TRUE(shows(72));
  EXPECT_EQ(q.printer.top_margin, 0);

  set_sequence(q.printer, seq::kReverseLineFeed, "^");
  s.keys("Del").text("-");
  EXPECT_FALSE(s.call([&] { set_top_margin(q); }));
  EXPECT_TRUE(shows(68));
  EXPECT_EQ(s.row_bytes(24).substr(42, 4), "-___");
  s.keys("Del").text("-2").keys("Enter");
  ASSERT_TRUE(s.call([&] { set_top_margin(q); }));
  EXPECT_EQ(q.printer.top_margin, -2);

  // Two Del clear both characters of "-2"; Esc then drops the typed 5 and keeps the old margin.
  s.keys("Del Del").text("5").keys("Esc");
  ASSERT_TRUE(s.call([&] { set_top_margin(q); }));
  EXPECT_EQ(q.printer.top_margin, -2);
}

TEST_F(PrinterOutputTest, TheLeftMarginIsTypedAtColumnTwenty) {
  q.printer.left_margin = 3;
  s.keys("End").text("0");
  EXPECT_FALSE(s.call([&] { set_left_margin(q); }));
  EXPECT_TRUE(shows(69));
  EXPECT_EQ(s.row_bytes(24).substr(20, 4), "30__");
  // The interrupted call stored nothing, so this one starts from 3 again and the same keys make
  // 30, not 300.
  s.keys("End").text("0").keys("Enter");
  ASSERT_TRUE(s.call([&] { set_left_margin(q); }));
  EXPECT_EQ(q.printer.left_margin, 30);
}

TEST_F(PrinterOutputTest, TheSettingsBlockCarriesTheConfiguration) {
  // The explicit length keeps the trailing zero byte, which is data here; only FEh ends a
  // sequence.
  set_sequence(q.printer, seq::kReverseLineFeed, std::string_view("\x1bj\x24\0", 4));
  q.printer.printer_name = "EPSONLQ";
  q.printer.cr_flag = 'Y';
  q.printer.top_margin = -2;
  // 260 does not fit in one byte, so a lost high byte would show.
  q.printer.left_margin = 260;
  q.printer.port = 2;
  const records::PrinterSettings p = printer_settings(q);
  EXPECT_EQ(p.text(0, 9), "EPSONLQ");
  const uint8_t reverse[10] = {0x1B, 'j', 0x24, 0, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
  // The name takes 9 bytes and each sequence 10, so sequence 1 starts at 19; after all 11 the flag
  // is at 9 + 110 = 119.
  EXPECT_EQ(std::memcmp(p.data() + 9 + 10, reverse, 10), 0);
  EXPECT_EQ(p.bytes[9 + 10 * seq::kHeadRight], 0xFE);
  EXPECT_EQ(p.bytes[9 + 10 * seq::kReset], 'R');
  EXPECT_EQ(p.bytes[9 + 10 * seq::kReset + 1], 0xFE);
  EXPECT_EQ(p.bytes[119], 'Y');
  EXPECT_EQ(p.i16(120), -2);
  EXPECT_EQ(p.u16(122), 260);
  EXPECT_EQ(p.u16(124), 2);
}

}  // namespace
}  // namespace qv
