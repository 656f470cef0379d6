// The Printer menu and the printer at Quit, through the whole program.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const char kPrinterMenu[] = " Save  Ignore  Printer  Check  Top  Left  Return";
const char kMainMenu[] = " Use  Printer  Copy  Delete  Resident  Quit";

// A printer whose reset is ESC @.
const char kResettingPrinter[] = "10\n\n\n\n\n\n\n\n\n27 64\n\nN\n0\n0\n1\n";

void add_driver(harness::Session& s) {
  s.write_file("list.ptr", "TESTLQ\n");
  s.write_file("TESTLQ.DRV", std::string(";A test printer\n") + kResettingPrinter);
}

TEST(PrinterMenuScenario, ReturnAfterAChangeAsksBeforeIgnoringIt) {
  harness::Session s;
  add_driver(s);
  std::string prompt, menu_after_no;
  s.ahead("Space");
  s.keys("p p Enter");  // Printer menu, Printer, choose the only driver
  s.keys("r");          // Return
  s.then([&] { prompt = s.row(24); });
  s.keys("n");
  s.then([&] { menu_after_no = s.row(22); });
  s.keys("r y");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(trimmed(prompt), " Changes made have not been saved, Ignore changes (Y/N)?");
  EXPECT_EQ(trimmed(menu_after_no), kPrinterMenu);
  EXPECT_EQ(trimmed(s.row(22)), kMainMenu);
  EXPECT_FALSE(s.program().shell.printer_changed);
  EXPECT_EQ(s.program().printer.printer_name, "TESTLQ");
}

TEST(PrinterMenuScenario, AnUnsavedDriverIsStillAskedAboutAfterALaterEsc) {
  harness::Session s;
  add_driver(s);
  std::string prompt;
  s.ahead("Space");
  s.keys("p p Enter");  // choose the driver
  s.keys("p Esc");      // Printer again, leave the list without a choice
  s.keys("r");
  s.then([&] { prompt = s.row(24); });
  s.keys("y");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(trimmed(prompt), " Changes made have not been saved, Ignore changes (Y/N)?");
  EXPECT_EQ(trimmed(s.row(22)), kMainMenu);
}

TEST(PrinterMenuScenario, ReturnWithoutAChangeGoesStraightBack) {
  harness::Session s;
  s.ahead("Space");
  s.keys("p r");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(trimmed(s.row(22)), kMainMenu);
}

TEST(PrinterMenuScenario, SaveKeepsTheChosenDriverAsTheDefault) {
  harness::Session s;
  add_driver(s);
  s.ahead("Space");
  s.keys("p p Enter s r");  // choose, Save, Return asks nothing now
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(trimmed(s.row(22)), kMainMenu);
  EXPECT_NE(s.read_file("DEFAULT.PTR").find(" 27  64"), std::string::npos);
}

TEST(PrinterMenuScenario, QuitResetsAPrinterThatIsSwitchedOn) {
  harness::Session s;
  s.write_file("DEFAULT.PTR", kResettingPrinter);
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "",
                                        "form NOTE\ndescription \"Note\"\nfeed-type H\n"
                                        "blank 2 5 10 \"Text\" L Y N E\n")
                  .ok);
  s.ahead("Space");
  s.keys("u Enter");  // Use the form
  s.keys("t f");      // Type > Formatted: the switch goes on and stays on
  s.keys("r");        // the copy menu again: Return to the form list
  s.then([&] { s.printer_output(0).clear(); });
  s.keys("q y");
  EXPECT_EQ(s.run(), 0) << s.screen_text();
  EXPECT_EQ(s.printer_output(0), "\x1b@");
}

TEST(PrinterMenuScenario, QuitSendsNothingToAPrinterNeverSwitchedOn) {
  harness::Session s;
  s.write_file("DEFAULT.PTR", kResettingPrinter);
  s.ahead("Space");
  s.keys("q y");
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.printer_output(0), "");
}

}  // namespace
