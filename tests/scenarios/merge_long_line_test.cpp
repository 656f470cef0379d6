// Mail merge and the longest line a merge file may hold (4,095 characters):
// Out never writes a longer one, In passes over one as a single bad line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel/merge/merge.h"
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

constexpr int kWideBlanks = 30;
constexpr int kWideLength = 75;

// Thirty blanks of 75 characters: filled with double quotes, which go out
// written twice, a copy's line is 30 x 152 + 29 = 4,589 characters.
std::string wide_form() {
  std::string text = "form WIDE\ndescription \"Wide form\"\n";
  for (int i = 1; i <= kWideBlanks; ++i)
    text += "blank " + std::to_string(i) + " 1 " + std::to_string(kWideLength) + " \"Field " + std::to_string(i) +
            "\" L Y " + (i == 1 ? "Y" : "N") + " E\n";
  return text;
}

class MergeLongLine : public CopiesScenario {
 protected:
  void SetUp() override {
    select(wide_form());
    open();
  }
  void fill_copy_with_quotes() {
    for (int i = 0; i < kWideBlanks; ++i) {
      char* v = q().copy.value(q().blanks[i].data_offset());
      std::memset(v, '"', kWideLength);
      v[kWideLength] = 0;
    }
  }
  // The two texts a long line shows: message 101, then what is wrong.
  std::pair<std::string, std::string> report_of(void (*command)(qv::Quorvel&)) {
    std::string message, error;
    s.then([&] { message = s.row(24); }).keys("Enter").then([&] { error = s.row(24); }).keys("Enter");
    run(command);
    return {message, error};
  }
};

TEST_F(MergeLongLine, OutCurrentRefusesACopyWhoseLineWouldBeTooLong) {
  s.write_file("WIDE.FEA", "old line\r\n");
  fill_copy_with_quotes();
  const auto [message, error] = report_of(qv::merge_out_current);
  EXPECT_TRUE(shows(message, "Invalid Mail-Merge data detected")) << message;
  EXPECT_TRUE(shows(error, "Line longer than 4095 characters (line 1)")) << error;
  EXPECT_EQ(s.read_file("WIDE.FEA"), "old line\r\n");
}

TEST_F(MergeLongLine, OutAllRefusesAndKeepsTheOldFileWhole) {
  run(qv::add_copy);
  fill_copy_with_quotes();
  run(qv::save_copy);
  s.write_file("WIDE.FEA", "old line\r\n");
  const auto [message, error] = report_of(qv::merge_out_all);
  EXPECT_TRUE(shows(error, "Line longer than 4095 characters (line 1)")) << error;
  EXPECT_EQ(s.read_file("WIDE.FEA"), "old line\r\n");
  EXPECT_FALSE(s.file_exists("WIDE.FEA.tmp"));
}

TEST_F(MergeLongLine, InAllPassesOverALineTooLongAsOneBadLineAndStoresNothing) {
  const std::string rest(kWideBlanks - 1, ',');
  const std::string good = "\"A\"" + rest + "\r\n";
  s.write_file("WIDE.FEA", good + "\"" + std::string(5000, 'x') + "\"" + rest + "\r\n" + good);
  const auto [message, error] = report_of(qv::merge_in_all);
  EXPECT_TRUE(shows(message, "Invalid Mail-Merge data detected")) << message;
  EXPECT_TRUE(shows(error, "Line longer than 4095 characters (line 2)")) << error;
  EXPECT_EQ(stored_records(), 1u) << "only the default copy";
}

TEST_F(MergeLongLine, InAllTakesALineOfExactlyTheLimit) {
  // A first field of 4,064 characters between its quotes and 29 commas: the
  // value keeps the blank's 75, the line is whole.
  s.write_file("WIDE.FEA", "\"" + std::string(4064, 'y') + "\"" + std::string(kWideBlanks - 1, ',') + "\r\n");
  run(qv::merge_in_all);
  EXPECT_EQ(stored_records(), 2u);
}

}  // namespace
}  // namespace copies_scenarios
