/*
 * Runs driver loading, saving and selection against real files in the session's directory. A test
 * writes list.ptr and the .DRV files, then has read_driver_list fill q.print.drivers, because
 * load_printer_config looks an entry number up in that list. A call that returns false was left
 * waiting for a key, in most cases on an error message in the bottom line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "quorvel/printing/driver_list.h"
#include "quorvel/printing/printing.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// After the leading description come one line for each sequence 0 to 10, then the flag, top
// margin, left margin and port. Bytes are decimal, text after a semicolon is ignored, and the lone
// 0 for sequence 8 reads as an empty sequence.
constexpr const char* kLqDriver =
    "; Epson LQ 24-pin\n"
    ";  ESC/P2\n"
    "10 ; line feed\n27 106 30\n32\n8\n27 50\n27 51 8\n18\n15\n0\n27 64 ; reset\n27 64 27 120 1\n"
    "N\n-1\n3\n1\n";


struct PrinterSetupTest : ::testing::Test {
  harness::Session s;
  Quorvel& q = s.program();

  std::string bottom_line() { return s.row(24); }
  bool shows(int message) { return bottom_line().find(message_text(message)) != std::string::npos; }
  void write_drivers() {
    s.write_file("list.ptr", "EPSONLQ  24-pin printers\n  indented lines are skipped\nEPSONFX\nPLAIN\n");
    s.write_file("EPSONLQ.DRV", kLqDriver);
    s.write_file("EPSONFX.DRV", ";Epson FX 9-pin\n10\n\n32\n8\n27 50\n27 65 3\n18\n15\n\n27 64\n27 64\nN\n0\n0\n1\n");
    s.write_file("PLAIN.DRV", ";Plain text\n10\n\n32\n8\n\n\n\n\n\n\n\nN\n0\n0\n1\n");
  }
};

TEST_F(PrinterSetupTest, ADriverIsLoadedAndNamesThePrinter) {
  write_drivers();
  ASSERT_TRUE(s.call([&] { ASSERT_TRUE(read_driver_list(q)); }));
  ASSERT_EQ(q.print.drivers.size(), 3u);
  EXPECT_EQ(q.print.drivers[0].name, "EPSONLQ");
  // The description comes from the driver's leading semicolon lines, not from the text beside the
  // name in list.ptr.
  EXPECT_EQ(q.print.drivers[0].description, (std::vector<std::string>{" Epson LQ 24-pin", "  ESC/P2"}));
  EXPECT_EQ(q.printer.printer_name, "EPSON");
  bool loaded = false;
  ASSERT_TRUE(s.call([&] { loaded = load_printer_config(q, 1); }));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(q.printer.printer_name, "EPSONLQ");
  EXPECT_EQ(q.printer.top_margin, -1);
  EXPECT_EQ(q.printer.left_margin, 3);
  EXPECT_TRUE(q.printer.sequence_empty(seq::kUnused));
  EXPECT_EQ(q.printer.sequences[seq::kReset][1], 64);
}

TEST_F(PrinterSetupTest, ABadDriverIsRefusedAndTheConfigurationStays) {
  write_drivers();
  ASSERT_TRUE(s.call([&] { read_driver_list(q); }));
  ASSERT_TRUE(s.call([&] { ASSERT_TRUE(load_printer_config(q, 1)); }));
  const PrinterConfig before = q.printer;
  // 300 does not fit in a byte, 254 is the terminator FEh and would cut the sequence short, and -5
  // is negative; one such value refuses the whole file.
  for (const char* bad : {"27 300\n", "27 254 64\n", "10\n-5\n"}) {
    s.write_file("EPSONFX.DRV", bad);
    bool loaded = true;
    EXPECT_FALSE(s.call([&] { loaded = load_printer_config(q, 2); }));  // waits on the message
    EXPECT_TRUE(shows(33)) << bad;
    EXPECT_EQ(q.printer.sequences, before.sequences) << bad;
    EXPECT_EQ(q.printer.printer_name, "EPSONLQ");
  }
  // The list was read earlier and still names PLAIN as entry 3, so the missing file is noticed
  // only when it is loaded.
  std::filesystem::remove(s.dir() / "PLAIN.DRV");
  EXPECT_FALSE(s.call([&] { load_printer_config(q, 3); }));
  EXPECT_TRUE(shows(33));
  EXPECT_EQ(q.printer.sequences, before.sequences);
}

TEST_F(PrinterSetupTest, AMissingDefaultConfigurationLeavesTheEmptyOne) {
  std::filesystem::remove(s.dir() / "DEFAULT.PTR");
  EXPECT_FALSE(s.call([&] { load_printer_config(q, 0); }));
  EXPECT_TRUE(shows(33));
  EXPECT_TRUE(q.printer.sequence_empty(seq::kReset));
  EXPECT_EQ(q.printer.port, 1);
}

TEST_F(PrinterSetupTest, SaveWritesDefaultPtrAndReadsItBack) {
  write_drivers();
  ASSERT_TRUE(s.call([&] { read_driver_list(q); }));
  ASSERT_TRUE(s.call([&] { ASSERT_TRUE(load_printer_config(q, 1)); }));
  q.printer.left_margin = 7;
  ASSERT_TRUE(s.call([&] { save_printer_config(q); }));
  // Each byte is written three wide with a space between. The driver's comments are gone, and its
  // lone 0 has become an empty line.
  EXPECT_EQ(s.read_file("DEFAULT.PTR"),
            " 10\n 27 106  30\n 32\n  8\n 27  50\n 27  51   8\n 18\n 15\n\n 27  64\n 27  64  27 120   1\n"
            "N\n-1\n7\n1\n");
  EXPECT_FALSE(s.file_exists("DEFAULT.PTR.NEW"));
  const PrinterConfig saved = q.printer;
  q.printer = PrinterConfig{};
  // The file does not hold the name, and loading entry 0 keeps the one in memory, so the reset
  // above requires setting it again.
  q.printer.printer_name = "EPSONLQ";
  ASSERT_TRUE(s.call([&] { ASSERT_TRUE(load_printer_config(q, 0)); }));
  EXPECT_EQ(q.printer.sequences, saved.sequences);
  EXPECT_EQ(q.printer.left_margin, 7);
  EXPECT_EQ(q.printer.top_margin, -1);
}

TEST_F(PrinterSetupTest, ASaveThatCannotBeWrittenKeepsTheOldFile) {
  s.write_file("DEFAULT.PTR", "27 64\n");
  // A directory under the temporary name makes opening it for writing fail, so the save ends
  // before DEFAULT.PTR is touched.
  std::filesystem::create_directory(s.dir() / "DEFAULT.PTR.NEW");
  EXPECT_FALSE(s.call([&] { save_printer_config(q); }));
  EXPECT_TRUE(shows(33));
  EXPECT_EQ(s.read_file("DEFAULT.PTR"), "27 64\n");
}

TEST_F(PrinterSetupTest, TheDriverListTakesAtMostEighteenNamesAndTenDescriptionLines) {
  std::string list;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "D" + std::to_string(i);
    list += name + "\n";
    std::string driver;
    // Twelve lines of 50 characters exceed both limits: the tenth line, of the letter 'a' + 9 =
    // 'j', is the last kept and is cut to 44.
    for (int l = 0; l < 12; ++l) driver += ";" + std::string(50, static_cast<char>('a' + l)) + "\n";
    s.write_file(name + ".DRV", driver);
  }
  s.write_file("list.ptr", list + "../evil\n");
  ASSERT_TRUE(s.call([&] { read_driver_list(q); }));
  ASSERT_EQ(q.print.drivers.size(), 18u);
  EXPECT_EQ(q.print.drivers[17].name, "D17");
  ASSERT_EQ(q.print.drivers[0].description.size(), 10u);
  EXPECT_EQ(q.print.drivers[0].description[9], std::string(44, 'j'));
}

TEST_F(PrinterSetupTest, AUtf8DescriptionIsShownInTheScreensCodePage) {
  std::string accented;
  // 100 bytes of UTF-8 become 50 code page characters and then 44. Cutting before converting would
  // leave only 22.
  for (int i = 0; i < 50; ++i) accented += "\xC3\xA9";  // e acute, 82h in code page 437
  s.write_file("list.ptr", "UTF\nLATIN\n");
  s.write_file("UTF.DRV", ";Caf\xC3\xA9 printer\n;" + accented + "\n10\n");
  // A lone 82h is not valid UTF-8, so the line must pass through unchanged.
  s.write_file("LATIN.DRV", ";Caf\x82 printer\n10\n");  // already code page 437 bytes
  ASSERT_TRUE(s.call([&] { ASSERT_TRUE(read_driver_list(q)); }));
  EXPECT_EQ(q.print.drivers[0].description,
            (std::vector<std::string>{"Caf\x82 printer", std::string(44, '\x82')}));
  EXPECT_EQ(q.print.drivers[1].description, (std::vector<std::string>{"Caf\x82 printer"}));
}

TEST_F(PrinterSetupTest, ADriverNameWithAPathIsNotOpened) {
  s.write_file("list.ptr", "../x\n");
  EXPECT_FALSE(s.call([&] { read_driver_list(q); }));
  EXPECT_TRUE(shows(33));
}

TEST_F(PrinterSetupTest, NoListMeansNoDrivers) {
  int chosen = -1;
  EXPECT_FALSE(s.call([&] { chosen = select_printer(q); }));
  EXPECT_TRUE(shows(71));
  // A list without a name at the left edge gives no drivers either, and the selection ends with 0.
  s.write_file("list.ptr", "  only indented\n\n");
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { chosen = select_printer(q); }));
  EXPECT_EQ(chosen, 0);
}

TEST_F(PrinterSetupTest, TheSelectionScreenWrapsAndLoadsTheMarkedDriver) {
  write_drivers();
  // Up from the first of three entries wraps to the last, which stands on row 6.
  s.keys("Up");
  EXPECT_FALSE(s.call([&] { select_printer(q); }));
  EXPECT_TRUE(shows(61));
  EXPECT_EQ(s.row_bytes(6).substr(16, 8), "PLAIN   ");
  // The marking reaches one cell past the eight-character name on both sides, columns 15 to 24.
  EXPECT_EQ(s.attr(6, 15), s.attr(6, 24));
  EXPECT_EQ(s.attr(6, 15), attr_reverse(q));
  EXPECT_NE(s.attr(4, 16), attr_reverse(q));
  EXPECT_EQ(s.row_bytes(4).substr(30, 10), "Plain text");

  // The new call starts at the first entry again: Down to 2, Down to 3, Up to 2, so Enter loads
  // EPSONFX.
  s.keys("Down Down Up Enter");
  s.keys("Enter");  // the form list drawn afterwards reports the missing form index
  int chosen = -1;
  ASSERT_TRUE(s.call([&] { chosen = select_printer(q); }));
  EXPECT_NE(s.row(1).find("Q U O R V E L"), std::string::npos);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(q.printer.printer_name, "EPSONFX");
}

}  // namespace
}  // namespace qv
