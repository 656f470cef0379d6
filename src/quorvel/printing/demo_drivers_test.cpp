// The demo directory's printer files are read the way the program reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quorvel/printing/config_text.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// Parses every listed driver and requires a line feed sequence in each, then ties DEFAULT.PTR to
// the first one.
TEST(DemoDrivers, EveryListedDriverIsAcceptedAndDefaultIsTheFirstAsSaved) {
  const std::vector<std::string> list = config_lines(harness::read_demo_file("list.ptr"));
  ASSERT_FALSE(list.empty());
  std::string first;
  for (const std::string& line : list) {
    // A line without a blank makes find return npos, and substr then takes the whole line as the
    // name.
    const std::string name = line.substr(0, line.find(' '));
    const std::string text = harness::read_demo_file(name + ".DRV");
    ASSERT_FALSE(text.empty()) << name;
    auto config = parse_printer_config(text);
    ASSERT_TRUE(config.has_value()) << name;
    EXPECT_FALSE(config->sequence_empty(seq::kLineFeed)) << name;
    // Keeps the formatter's output for the first driver, not its raw .DRV text, so layout
    // differences in the driver file don't matter below.
    if (first.empty()) first = format_printer_config(*config);
  }
  EXPECT_EQ(harness::read_demo_file("DEFAULT.PTR"), first);
  // A driver without a reverse line feed is the case in which set_top_margin refuses a negative
  // margin.
  auto plain = parse_printer_config(harness::read_demo_file("PLAIN.DRV"));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->sequence_empty(seq::kReverseLineFeed));
}

}  // namespace
}  // namespace qv
