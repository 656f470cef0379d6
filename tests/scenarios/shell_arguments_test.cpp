// The data directory named on the command line, through the whole program.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness/harness.h"

namespace {

TEST(ShellArgumentsScenario, DotIsTheWorkingDirectory) {
  harness::Session s;
  s.ahead("Space").keys("q y");
  EXPECT_EQ(s.run({"."}), 0);
  EXPECT_TRUE(s.file_exists("FORM.FEX"));
  // The name that would result if the dot were taken for a drive letter and given a colon.
  EXPECT_FALSE(s.file_exists(".:FORM.FEX"));
  EXPECT_EQ(s.program().shell.form_index_path, ".\\FORM.FEX");
}

// Each argument gets its own session, so files from one cannot affect the next. The keys would
// quit with 0, so 2 shows the run ended before the menu.
TEST(ShellArgumentsScenario, OneCharacterThatIsNoDriveEndsBeforeAnyFile) {
  for (const char* arg : {"1", "#", ":"}) {
    SCOPED_TRACE(arg);
    harness::Session s;
    s.ahead("Space").keys("q y");
    EXPECT_EQ(s.run({arg}), 2);
    EXPECT_FALSE(s.file_exists(std::string(arg) + ":FORM.FEX"));
    EXPECT_FALSE(s.file_exists("FORM.FEX"));
  }
}

}  // namespace
