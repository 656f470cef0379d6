// The demo directory's printer files are read the way the program reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quorvel/printing/config_text.h"

namespace qv {
namespace {

std::string demo_file(const std::string& name) {
  // The source tree from ctest's environment, else from where this file was compiled.
  const char* src = std::getenv("QV_SOURCE_DIR");
  const std::string root = src != nullptr ? std::string(src)
                                           : (std::filesystem::path(__FILE__) / "../../../..").lexically_normal().string();
  std::ifstream in(root + "/demo/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(DemoDrivers, EveryListedDriverIsAcceptedAndDefaultIsTheFirstAsSaved) {
  const std::vector<std::string> list = config_lines(demo_file("list.ptr"));
  ASSERT_FALSE(list.empty());
  std::string first;
  for (const std::string& line : list) {
    const std::string name = line.substr(0, line.find(' '));
    const std::string text = demo_file(name + ".DRV");
    ASSERT_FALSE(text.empty()) << name;
    auto config = parse_printer_config(text);
    ASSERT_TRUE(config.has_value()) << name;
    EXPECT_FALSE(config->sequence_empty(seq::kLineFeed)) << name;
    if (first.empty()) first = format_printer_config(*config);
  }
  EXPECT_EQ(demo_file("DEFAULT.PTR"), first);
  auto plain = parse_printer_config(demo_file("PLAIN.DRV"));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->sequence_empty(seq::kReverseLineFeed));
}

}  // namespace
}  // namespace qv
