#include "platform/machine/terminal_keyboard.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/video/pty_for_tests.h"

namespace platform {
namespace {

using testing::ends_with;
using testing::Pty;
using testing::run_child;
using testing::same_settings;

constexpr TerminalCaps kCaps{true, GlyphMode::kUtf8};
constexpr std::string_view kLeaveEnd = "\x1b[?1049l\x1b[?25h";
constexpr int kSmallRows = 24;
constexpr int kSmallCols = 100;

Display title_screen() {
  Display d;
  for (int r = 0; r < Display::kRows; ++r)
    for (int c = 0; c < Display::kCols; ++c) {
      d.ch(r, c) = ' ';
      d.attr(r, c) = 0x17;
    }
  d.ch(12, 40) = 'T';
  d.cursor_shape = CursorShape{0x20, 0};
  return d;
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
        [&] {
          TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
          TerminalKeyboard keyboard(pty.slave, front_end);
          front_end.present(title_screen());
          keyboard.wait_key();
          _exit(99);  // not reached
        },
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
      [&] {
        TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
        TerminalKeyboard keyboard(pty.slave, front_end);
        front_end.present(title_screen());
        keyboard.wait_key();
        _exit(99);  // not reached
      },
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

}  // namespace
}  // namespace platform
