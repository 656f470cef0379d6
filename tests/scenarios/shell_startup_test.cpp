// Start-up, the main loop and Quit, through the whole program.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"

namespace {

// Strips trailing blanks only. The leading blank of a row stays, so expected texts begin with one,
// and an all-blank row gives "".
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ShellScenario, TitleThenMainMenuThenQuit) {
  harness::Session s;
  s.ahead("Space");              // the banner runs until a key is waiting
  s.keys("q");                   // Quit
  s.keys("y");                   // "Exit to DOS (Y/N)?"
  // `run` returns the program's exit code, here 0 after "y". It returns -1 when the keys run out
  // while the program still waits for one, which the menu tests below rely on.
  EXPECT_EQ(s.run(), 0);
  EXPECT_TRUE(s.program().shell.exit_requested);
  // The screen is left cleared in attribute 7 with the cursor visible at row 23.
  EXPECT_EQ(trimmed(s.row(0)), "");
  EXPECT_EQ(s.attr(0, 0), 0x07);
  EXPECT_EQ(s.machine().display.cursor_row, 23);
  EXPECT_EQ(s.machine().display.cursor_col, 0);
  EXPECT_FALSE(s.machine().display.cursor_shape.hidden());
  EXPECT_TRUE(s.file_exists("FORM.FEX"));
}

TEST(ShellScenario, MainMenuShowsWordsAndHelpLine) {
  harness::Session s;
  s.ahead("Space");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(trimmed(s.row(22)), " Use  Printer  Copy  Delete  Resident  Quit");
  EXPECT_EQ(trimmed(s.row(24)), " Select one of the displayed forms to process");
  // The row starts " Use  Printer": the bar covers columns 0 to 4, and column 5 is already the
  // blank before "Printer".
  EXPECT_EQ(s.attr(22, 0), 0x71);   // the highlight bar covers a blank each side of "Use"
  EXPECT_EQ(s.attr(22, 4), 0x71);
  EXPECT_EQ(s.attr(22, 5), 0x1F);
}

TEST(ShellScenario, QuitAnsweredNoReturnsToTheMenu) {
  harness::Session s;
  s.ahead("Space").keys("q");
  // Runs when the program asks for the key after "q", so it sees the question before "n" answers
  // it.
  s.then([&] { EXPECT_EQ(trimmed(s.row(24)), " Exit to DOS (Y/N)?"); });
  s.keys("n");
  EXPECT_EQ(s.run(), -1);
  EXPECT_FALSE(s.program().shell.exit_requested);
  EXPECT_EQ(trimmed(s.row(22)), " Use  Printer  Copy  Delete  Resident  Quit");
}

TEST(ShellScenario, EscOnTheMainMenuBeforeAnyFormDoesNothing) {
  harness::Session s;
  s.ahead("Space").keys("Esc Esc");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.program().shell.pending_command, 0);
  EXPECT_EQ(s.program().shell.start_menu, 1);
}

TEST(ShellScenario, LongDataDirectoriesAreUsedWhole) {
  harness::Session s;
  // 120 + 1 + 134 = 255, and "/FORM.FEX" adds 9, so the relative path checked below has 264
  // characters. A path cut short anywhere would miss that file.
  const std::string dir = std::string(120, 'a') + "/" + std::string(134, 'b');  // 255 characters
  std::filesystem::create_directories(s.dir() / dir);
  s.ahead("Space").keys("q y");
  EXPECT_EQ(s.run({dir}), 0);
  EXPECT_TRUE(s.file_exists(dir + "/FORM.FEX"));
}

TEST(ShellScenario, RecordManagerMissingEndsWithMessage124) {
  harness::Session s;
  platform::PositionBlock pos;
  // Has to come before `run`, so that start-up already finds the record manager stopped. The 20
  // that ends the message is the Btrieve status for this.
  s.machine().recman().call(25, pos, {}, {}, 0);  // Stop: the record manager is gone
  s.then([&] {
    EXPECT_EQ(trimmed(s.row(24)), " Btrieve data manager not loaded. Use batch file to start software.          20");
  });
  s.keys("Enter");
  EXPECT_EQ(s.run(), 1);
  EXPECT_FALSE(s.file_exists("FORM.FEX"));
}

TEST(ShellScenario, MonochromeTerminalUsesMonochromeAttributes) {
  harness::Session s(harness::SessionOptions{.colour = false});
  s.ahead("Space");
  EXPECT_EQ(s.run(), -1);
  // Column 1 is the "U" of "Use", under the bar; column 7 is the "r" of "Printer", outside it.
  EXPECT_EQ(s.attr(22, 1), 0x70);
  EXPECT_EQ(s.attr(22, 7), 0x07);
  EXPECT_EQ(s.attr(24, 1), 0x70);
}

TEST(ShellScenario, ZuntLabelRemovesCustomFromTheTypeMenu) {
  harness::Session s;
  s.write_file("LOGO.TXT", "zunt forms\n");
  s.keys("Enter");
  EXPECT_EQ(s.run(), -1);
  const auto& t = s.program().shell.menu_table;
  // A link up to 255 names a menu, a larger one a command plus 255. Here Return has taken the slot
  // that otherwise holds Custom, and the end marker follows it.
  EXPECT_EQ(t[25].link, 8u);       // Return -> copy menu
  EXPECT_EQ(t[26].word_no, 0);     // end of the Type menu
  EXPECT_EQ(t[27].word_no, 0);
}

TEST(ShellScenario, ThreeCharacterLabelKeepsCustom) {
  harness::Session s;
  s.write_file("LOGO.TXT", "ZUN\n");
  s.keys("Enter");
  EXPECT_EQ(s.run(), -1);
  // Link 320 is command 65, Custom: a label one letter short of "zunt" leaves the entry in place.
  EXPECT_EQ(s.program().shell.menu_table[25].link, 65u + 255u);
}

TEST(ShellScenario, SecondProgramOnOneDataDirectoryStartsBesideTheFirst) {
  harness::Session first;
  first.ahead("Space");
  EXPECT_EQ(first.run(), -1);  // stays in its menu, FORM.FEX open
  // Row 24 shows the menu's help line but also error messages, so an equal row in the second
  // session means it reached the same menu without one. `first` must stay alive meanwhile to keep
  // FORM.FEX open.
  const std::string first_menu = first.row(24);
  harness::Session second(harness::SessionOptions{.colour = true, .working_dir = first.dir().string()});
  second.ahead("Space");
  EXPECT_EQ(second.run(), -1) << "stays in its menu too";
  EXPECT_EQ(second.row(24), first_menu);
}

}  // namespace
