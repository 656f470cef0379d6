#include "platform/video/tty_front_end.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace platform {
namespace {

constexpr TerminalCaps kCaps{true, GlyphMode::kUtf8};
constexpr std::string_view kLeaveEnd = "\x1b[?1049l\x1b[?25h";

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

bool ends_with(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

// A pseudo-terminal standing in for the person's terminal.
struct Pty {
  Pty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave, &before);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  void resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  // What the program has written so far.
  std::string output() {
    char buf[4096];
    for (;;) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      written.append(buf, static_cast<std::size_t>(n));
    }
    return written;
  }
  termios now() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  int master = -1;
  int slave = -1;
  termios before{};
  std::string written;
};

Display screen_with(char ch) {
  Display d;
  for (int i = 0; i < Display::kRows * Display::kCols; ++i) {
    d.memory[static_cast<std::size_t>(i * 2)] = ' ';
    d.memory[static_cast<std::size_t>(i * 2 + 1)] = 0x17;
  }
  d.ch(12, 40) = static_cast<uint8_t>(ch);
  d.cursor_shape = CursorShape{0x20, 0};
  return d;
}

TEST(TtyFrontEnd, RawWhileAliveAndRestoredExactlyAfter) {
  Pty pty;
  {
    TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
    ASSERT_TRUE(front_end.ok());
    const termios raw = pty.now();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u) << "no echo, no lines, Ctrl-C is a key";
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(front_end.erase_char(), pty.before.c_cc[VERASE]);
    front_end.present(screen_with('Q'));
    front_end.bell();
    const std::string shown = pty.output();
    EXPECT_EQ(shown.rfind("\x1b[?1049h", 0), 0u) << "alternate screen first";
    EXPECT_NE(shown.find("\x1b[?u\x1b[c"), std::string::npos) << "keyboard protocol probe";
    EXPECT_NE(shown.find('Q'), std::string::npos);
    EXPECT_TRUE(ends_with(shown, "\a"));
    TtyFrontEnd second(pty.slave, pty.slave, kCaps);
    EXPECT_FALSE(second.ok()) << "one session at a time";
  }
  EXPECT_TRUE(same_settings(pty.now(), pty.before));
  EXPECT_TRUE(ends_with(pty.output(), kLeaveEnd));
}

TEST(TtyFrontEnd, SmallTerminalAsksToEnlargeThenRedraws) {
  Pty pty(24, 100);
  TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
  front_end.present(screen_with('Q'));
  std::string shown = pty.output();
  EXPECT_NE(shown.find("Please enlarge the terminal to at least 80 x 25"), std::string::npos);
  EXPECT_EQ(shown.find('Q'), std::string::npos) << "the screen waits for room";

  pty.resize(30, 100);
  raise(SIGWINCH);
  front_end.service_signals();
  shown = pty.output();
  EXPECT_NE(shown.find("\x1b[2J", shown.find("80 x 25")), std::string::npos) << "cleared for a full redraw";
  EXPECT_NE(shown.find('Q'), std::string::npos) << "the last screen comes back";
}

// Runs `body` in a child process on the pty; returns its wait status.
template <typename Body>
int run_child(Pty& pty, Body body, bool continue_when_stopped = false, std::string* output_at_stop = nullptr,
              termios* settings_at_stop = nullptr, bool shell_resets_terminal_at_stop = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  for (int waited_ms = 0; waited_ms < 10000; waited_ms += 5) {
    pty.output();
    const pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status) && continue_when_stopped) {
      if (output_at_stop) *output_at_stop = pty.output();
      if (settings_at_stop) *settings_at_stop = pty.now();
      // What a job-control shell does while the job is stopped.
      if (shell_resets_terminal_at_stop) tcsetattr(pty.slave, TCSANOW, &pty.before);
      kill(pid, SIGCONT);
      continue;
    }
    if (r == pid) {
      pty.output();
      return status;
    }
    usleep(5000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ADD_FAILURE() << "child did not finish";
  return status;
}

TEST(TtyFrontEnd, TerminateSignalRestoresAndExitsWithItsNumber) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Pty pty;
    const int status = run_child(pty, [&] {
      TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
      front_end.present(screen_with('Q'));
      raise(sig);
      front_end.service_signals();
      _exit(99);  // not reached
    });
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(same_settings(pty.now(), pty.before)) << sig;
    EXPECT_TRUE(ends_with(pty.written, kLeaveEnd)) << sig;
  }
}

TEST(TtyFrontEnd, ExitWithoutDestructionRestores) {
  Pty pty;
  const int status = run_child(pty, [&] {
    auto* leaked = new TtyFrontEnd(pty.slave, pty.slave, kCaps);
    leaked->present(screen_with('Q'));
    std::exit(3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(same_settings(pty.now(), pty.before));
  EXPECT_TRUE(ends_with(pty.written, kLeaveEnd));
}

#ifndef QV_SANITIZE
TEST(TtyFrontEnd, CrashRestoresAndDiesOfTheSignal) {
  Pty pty;
  const int status = run_child(pty, [&] {
    TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
    front_end.present(screen_with('Q'));
    raise(SIGFPE);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGFPE);
  EXPECT_TRUE(same_settings(pty.now(), pty.before));
  EXPECT_TRUE(ends_with(pty.written, kLeaveEnd));
}
#endif

TEST(TtyFrontEnd, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  Pty pty;
  std::string at_stop;
  termios settings_at_stop{};
  const int status = run_child(
      pty,
      [&] {
        TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
        front_end.present(screen_with('Q'));
        raise(SIGTSTP);
        front_end.service_signals();
        const bool raw_again = (pty.now().c_lflag & ICANON) == 0;
        _exit(raw_again ? 0 : 1);
      },
      true, &at_stop, &settings_at_stop);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw mode again after continuing";
  EXPECT_TRUE(same_settings(settings_at_stop, pty.before)) << "normal settings while stopped";
  EXPECT_TRUE(ends_with(at_stop, kLeaveEnd));
  const std::string after = pty.written.substr(at_stop.size());
  EXPECT_EQ(after.rfind("\x1b[?1049h", 0), 0u) << "alternate screen again";
  EXPECT_NE(after.find('Q'), std::string::npos) << "full redraw";
}

// SIGSTOP cannot be caught, so the terminal stays raw while stopped; the
// shell then puts back its own settings, and the continue must undo that.
TEST(TtyFrontEnd, ContinueAfterAnUncaughtStopTakesTheTerminalAgain) {
  Pty pty;
  const int status = run_child(
      pty,
      [&] {
        bool raw_again = false;
        {
          TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
          front_end.present(screen_with('Q'));
          raise(SIGSTOP);
          front_end.service_signals();
          raw_again = (pty.now().c_lflag & (ICANON | ECHO)) == 0;
        }
        _exit(raw_again ? 0 : 1);
      },
      true, nullptr, nullptr, true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw mode again after continuing";
  EXPECT_TRUE(same_settings(pty.now(), pty.before)) << "given back at the end";
}

}  // namespace
}  // namespace platform
