#pragma once
// Test helpers: a pseudo-terminal standing in for the person's terminal, and
// a child process that runs a piece of the program on it (so a test can see
// the process stop, exit or die of a signal).
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/video/display.h"
#include "platform/video/terminal_caps.h"

namespace platform::testing {

inline constexpr TerminalCaps kPtyCaps{true, GlyphMode::kUtf8};
// What the terminal front end sends last when it gives the terminal back.
inline constexpr std::string_view kLeaveEnd = "\x1b[?1049l\x1b[?25h";

// A screen of blanks with `ch` in the middle and the normal cursor.
inline Display screen_with(char ch) {
  Display d;
  for (int i = 0; i < Display::kRows * Display::kCols; ++i) {
    d.memory[static_cast<std::size_t>(i * 2)] = ' ';
    d.memory[static_cast<std::size_t>(i * 2 + 1)] = 0x17;
  }
  d.ch(12, 40) = static_cast<uint8_t>(ch);
  d.cursor_shape = CursorShape{0x20, 0};
  return d;
}

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

inline bool ends_with(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

struct Pty {
  explicit Pty(int rows = 25, int cols = 80) {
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
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  // Everything the program has written so far.
  std::string output() {
    char buf[4096];
    for (;;) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      written.append(buf, static_cast<std::size_t>(n));
    }
    return written;
  }
  // What the program wrote since the last call of `output_since_last`.
  std::string output_since_last() {
    output();
    std::string fresh = written.substr(consumed);
    consumed = written.size();
    return fresh;
  }
  // Bytes as if typed on the terminal's keyboard (or answered by the terminal).
  void type(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = write(master, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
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
  std::size_t consumed = 0;
};

struct ChildOptions {
  // Continue the child each time it stops, as a shell's "fg" would.
  bool continue_when_stopped = false;
  // At the (last) stop: what had been written and the terminal settings.
  std::string* output_at_stop = nullptr;
  termios* settings_at_stop = nullptr;
  // What a job-control shell does while the job is stopped.
  bool shell_resets_terminal_at_stop = false;
  // Typed on the terminal once the child has taken it (raw mode and the
  // alternate screen are on), so the line discipline does not act on it.
  std::string_view typed;
  // Typed on the terminal after each continue, once the child has taken it again.
  std::string_view typed_after_continue;
};

// Runs `body` in a child process on the pty and returns its wait status. The
// child gets a process group of its own, as a job started from a shell, so
// that a stop signal stops it even when the test itself runs in an orphaned
// process group (a runner started by setsid or a service), where the kernel
// would discard the stop.
template <typename Body>
int run_child(Pty& pty, Body body, const ChildOptions& options = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    body();
    _exit(0);
  }
  setpgid(pid, pid);  // either side may run first
  // What is still to be typed, once the output from `taken_from` on shows
  // that the child has taken the terminal (raw mode comes before that).
  std::string_view to_type = options.typed;
  std::size_t taken_from = 0;
  int status = 0;
  for (int waited_ms = 0; waited_ms < 10000; waited_ms += 5) {
    if (!to_type.empty() && pty.output().find("\x1b[?1049h", taken_from) != std::string::npos) {
      pty.type(to_type);
      to_type = {};
    }
    pty.output();
    const pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status) && options.continue_when_stopped) {
      if (options.output_at_stop) *options.output_at_stop = pty.output();
      if (options.settings_at_stop) *options.settings_at_stop = pty.now();
      if (options.shell_resets_terminal_at_stop) tcsetattr(pty.slave, TCSANOW, &pty.before);
      taken_from = pty.output().size();
      to_type = options.typed_after_continue;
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

}  // namespace platform::testing
