/*
 * Feeds raw escape sequences to ProgramModes and checks the flags, query count and input modes it
 * reports, then the sequences that bring a terminal into step with them.
 */
#include "kelix/host/program_modes.h"

#include <gtest/gtest.h>

namespace kelix::host {
namespace {

TEST(ProgramModes, FollowsTheKittyStackAcrossSplitWrites) {
  ProgramModes m;
  // The cut falls inside the sequence, so the scanner has to carry its start over to the next
  // feed.
  m.feed("text\x1b[>");
  m.feed("5u more");
  EXPECT_EQ(m.kitty_flags(), 5);
  m.feed("\x1b[=2;2u");
  EXPECT_EQ(m.kitty_flags(), 7);
  m.feed("\x1b[=1;3u");
  EXPECT_EQ(m.kitty_flags(), 6);
  // The bare pop takes off one entry, the 1 just pushed, and uncovers the 6.
  m.feed("\x1b[>1u\x1b[<u");
  EXPECT_EQ(m.kitty_flags(), 6);
  m.feed("\x1b[?u\x1b[?u");
  EXPECT_EQ(m.take_queries(), 2);
  EXPECT_EQ(m.take_queries(), 0);
  m.feed("\x1b[<5u");
  EXPECT_EQ(m.kitty_flags(), 0);
}

TEST(ProgramModes, FollowsApplicationCursorKeys) {
  ProgramModes m;
  m.feed("\x1b[?1049;1h");
  EXPECT_TRUE(m.application_cursor());
  m.feed("\x1b[?1l");
  EXPECT_FALSE(m.application_cursor());
}

}  // namespace
}  // namespace kelix::host

namespace kelix::host {
namespace {

TEST(ProgramModes, InputModesAreSetOnTheTerminalAsTheProgramSetsThem) {
  ProgramModes m;
  const ProgramModes::InputModes none;
  m.feed("\x1b[?2004h\x1b=\x1b[?1000;1006h");
  // The changes come in the order of kInputModes with the keypad last, not in the order the
  // program set them.
  EXPECT_EQ(input_mode_changes(none, m.input_modes()), "\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b=");
  const ProgramModes::InputModes before = m.input_modes();
  m.feed("\x1b[?1000l\x1b>");
  EXPECT_EQ(input_mode_changes(before, m.input_modes()), "\x1b[?1000l\x1b>");
  // Leaving: back to what the terminal had.
  EXPECT_EQ(input_mode_changes(m.input_modes(), none), "\x1b[?1006l\x1b[?2004l");
}

}  // namespace
}  // namespace kelix::host
