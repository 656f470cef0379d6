#include "platform/machine/terminal_keyboard.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/video/pty_for_tests.h"
#include "platform/video/terminal_model_for_tests.h"

namespace platform {
namespace {

using testing::ends_with;
using testing::Pty;
using testing::run_child;
using testing::same_settings;
using testing::TerminalModel;

using testing::kLeaveEnd;
constexpr TerminalCaps kCaps = testing::kPtyCaps;
constexpr int kSmallRows = 24;
constexpr int kSmallCols = 100;

Display title_screen() { return testing::screen_with('T'); }

// The child of a test: the title screen shown, then a wait for a key that
// only a signal ends.
[[noreturn]] void wait_for_a_key(Pty& pty) {
  TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
  TerminalKeyboard keyboard(pty.slave, front_end);
  front_end.present(title_screen());
  keyboard.wait_key();
  _exit(99);  // not reached
}

// Lets the keyboard take what has arrived, and again past the lone-Esc time-out.
bool key_waiting_after_a_while(TerminalKeyboard& keyboard) {
  if (keyboard.key_waiting()) return true;
  usleep((KeyDecoder::kEscTimeoutMs + 10) * 1000);
  return keyboard.key_waiting();
}

TEST(TerminalKeyboard, KeysTypedWhileTheTerminalIsTooSmallAreDiscarded) {
  Pty pty(kSmallRows, kSmallCols);
  TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
  TerminalKeyboard keyboard(pty.slave, front_end);
  front_end.present(title_screen());
  pty.type("\x1b");
  EXPECT_FALSE(key_waiting_after_a_while(keyboard)) << "Esc while the screen cannot be seen";
  pty.type("x\r\x1b[A\x1b[1;5F");
  EXPECT_FALSE(key_waiting_after_a_while(keyboard)) << "keys while the screen cannot be seen";

  pty.resize(Display::kRows, Display::kCols);
  raise(SIGWINCH);
  EXPECT_FALSE(key_waiting_after_a_while(keyboard)) << "nothing typed meanwhile comes back once enlarged";
  pty.type("y");
  EXPECT_EQ(keyboard.wait_key(), 'y');
}

TEST(TerminalKeyboard, CtrlCWhileTooSmallQuitsAndGivesTheTerminalBack) {
  struct Case {
    const char* name;
    std::string_view typed;
  };
  const Case cases[] = {{"control character", "\x03"}, {"kitty keyboard protocol", "\x1b[99;5u"}};
  for (const Case& c : cases) {
    Pty pty(kSmallRows, kSmallCols);
    const int status = run_child(
        pty,
        [&] { wait_for_a_key(pty); },
        {.typed = c.typed});
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << c.name;
    EXPECT_TRUE(same_settings(pty.now(), pty.before)) << c.name;
    EXPECT_TRUE(ends_with(pty.written, kLeaveEnd)) << c.name;
  }
}

TEST(TerminalKeyboard, CtrlZWhileTooSmallStopsTheProgram) {
  Pty pty(kSmallRows, kSmallCols);
  std::string at_stop;
  termios settings_at_stop{};
  const int status = run_child(
      pty,
      [&] { wait_for_a_key(pty); },
      {.continue_when_stopped = true,
       .output_at_stop = &at_stop,
       .settings_at_stop = &settings_at_stop,
       .typed = "\x1a",
       .typed_after_continue = "\x03"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << "Ctrl+C after the continue";
  EXPECT_TRUE(ends_with(at_stop, kLeaveEnd)) << "stopped with the terminal given back";
  EXPECT_TRUE(same_settings(settings_at_stop, pty.before));
}

// A default xterm sends Alt+R as "ò" unless "meta sends escape" is on; the
// front end switches it on, so Alt+R arrives as ESC r, and an accented letter
// typed as such stays that letter.
TEST(TerminalKeyboard, AltLetterInADefaultXtermAndAccentedLetters) {
  Pty pty;
  TerminalModel xterm;
  TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
  TerminalKeyboard keyboard(pty.slave, front_end);
  front_end.present(title_screen());
  xterm.feed(pty.output_since_last());
  pty.type(xterm.take_answers());
  pty.type(xterm.alt_key('r'));
  EXPECT_EQ(keyboard.wait_key(), 0x1300) << "Alt+R";
  pty.type("\u00F2");
  EXPECT_EQ(keyboard.wait_key(), 0x95) << "the letter o with a grave accent";
  EXPECT_EQ(xterm.error(), "");
}

// The terminal is asked for its cursor style at start; the answer comes in
// among the keys, is never taken for keys, and its style is put back on exit.
TEST(TerminalKeyboard, CursorStyleReportedAtStartIsPutBackOnExit) {
  struct Case {
    const char* name;
    bool answers;
    int own_style;
    int style_after;
  };
  const Case cases[] = {
      {"steady bar of the person's terminal", true, 6, 6},
      {"terminal default", true, 0, 0},
      {"terminal that does not answer gets its default", false, 6, 0},
  };
  for (const Case& c : cases) {
    Pty pty;
    TerminalModel xterm;
    xterm.set_cursor_style(c.own_style);
    xterm.set_answers_status_requests(c.answers);
    {
      TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
      TerminalKeyboard keyboard(pty.slave, front_end);
      Display entry = title_screen();
      entry.cursor_shape = CursorShape{6, 7};
      front_end.present(entry);
      xterm.feed(pty.output_since_last());
      pty.type(xterm.take_answers());
      pty.type("x");
      EXPECT_EQ(keyboard.wait_key(), 'x') << c.name;
      EXPECT_FALSE(keyboard.key_waiting()) << c.name;
      EXPECT_EQ(xterm.cursor_style(), 3) << "the program's own underline cursor meanwhile";
    }
    xterm.feed(pty.output_since_last());
    EXPECT_EQ(xterm.error(), "") << c.name;
    EXPECT_EQ(xterm.cursor_style(), c.style_after) << c.name;
  }
}

}  // namespace
}  // namespace platform
