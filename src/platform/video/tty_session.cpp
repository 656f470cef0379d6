#include "platform/video/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The alternate screen, no auto-wrap, and xterm's "meta sends escape" (saved
// first), without which xterm sends Alt+letter as a character with the eighth
// bit set ("ò" for Alt+R) instead of ESC and the letter.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?1036s\x1b[?1036h";
// The same modes again on a terminal the program still holds (after SIGSTOP,
// which the program cannot catch, the shell may have reset it): saving now
// would save the program's own setting over the person's.
constexpr char kEnterAgainSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?1036h";
// Puts back the rendition, the character set and, after the cursor style,
// auto-wrap and "meta sends escape"; ends by leaving the alternate screen and
// showing the cursor, so the normal screen is back as it was with a visible
// cursor.
constexpr char kLeaveStart[] = "\x1b[m\x1b(B";
constexpr char kLeaveEnd[] = "\x1b[?7h\x1b[?1036r\x1b[?1049l\x1b[?25h";
// The terminal's default cursor style, for a terminal that did not say its own.
constexpr char kDefaultCursorStyle[] = "\x1b[0 q";
// "ESC [ > flags u", with the flags the program asked for.
struct KittyPushSequence {
  char bytes[8] = "\x1b[>1u";
  std::size_t length = 5;
};
constexpr char kKittyPop[] = "\x1b[<u";

// "ESC [ n SP q" for a reported style; written whole before it is chosen, so
// a signal handler reads either this or the default, never half of it.
struct CursorStyleSequence {
  char bytes[8] = {};
  std::size_t length = 0;
};

// What the signal handlers need; the one piece of process-wide state.
struct SignalShared {
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios raw{};
  int pipe_read = -1;
  int pipe_write = -1;
  volatile sig_atomic_t owned = 0;    // a session exists
  volatile sig_atomic_t entered = 0;  // raw mode and alternate screen are on
  volatile sig_atomic_t kitty = 0;
  volatile sig_atomic_t terminate_pending = 0;
  KittyPushSequence kitty_push;
  CursorStyleSequence reported_cursor_style;
  volatile sig_atomic_t cursor_style_reported = 0;
  bool exit_hook_registered = false;
};
SignalShared shared;

// Everything below up to the handlers is async-signal-safe.
void write_fully(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

template <std::size_t N>
void write_literal(int fd, const char (&text)[N]) {
  write_fully(fd, text, N - 1);
}

void leave_terminal(int drain_mode) {
  if (!shared.entered) return;
  shared.entered = 0;
  if (shared.kitty) write_literal(shared.out_fd, kKittyPop);
  write_literal(shared.out_fd, kLeaveStart);
  if (shared.cursor_style_reported) {
    write_fully(shared.out_fd, shared.reported_cursor_style.bytes, shared.reported_cursor_style.length);
  } else {
    write_literal(shared.out_fd, kDefaultCursorStyle);
  }
  write_literal(shared.out_fd, kLeaveEnd);
  tcsetattr(shared.in_fd, drain_mode, &shared.saved);
}

void enter_terminal() {
  if (shared.entered) return;
  tcsetattr(shared.in_fd, TCSADRAIN, &shared.raw);
  write_literal(shared.out_fd, kEnterSequence);
  if (shared.kitty) write_fully(shared.out_fd, shared.kitty_push.bytes, shared.kitty_push.length);
  shared.entered = 1;
}

void note_signal(int sig) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(sig);
  if (shared.pipe_write >= 0) {
    [[maybe_unused]] ssize_t n = ::write(shared.pipe_write, &byte, 1);
  }
  errno = saved_errno;
}

void on_notify(int sig) { note_signal(sig); }

// The program leaves at its next wait for a key; a second signal before that
// (a program busy in a long loop) leaves at once.
void on_terminate(int sig) {
  if (shared.terminate_pending) {
    leave_terminal(TCSADRAIN);
    _exit(128 + sig);
  }
  shared.terminate_pending = sig;
  note_signal(sig);
}

void on_stop(int) {
  const int saved_errno = errno;
  leave_terminal(TCSADRAIN);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  // Back from the stop, or the kernel discarded it (an orphaned process
  // group) and no SIGCONT follows: either way the terminal is taken back now,
  // not at the program's next wait for a key, and the screen is drawn again
  // there.
  enter_terminal();
  note_signal(SIGCONT);
  errno = saved_errno;
}

#ifndef QV_SANITIZE
void on_crash(int sig) {
  leave_terminal(TCSADRAIN);
  signal(sig, SIG_DFL);
  raise(sig);
}
#endif

void leave_at_exit() { leave_terminal(TCSAFLUSH); }

struct HandlerEntry {
  int sig;
  void (*handler)(int);
};

constexpr HandlerEntry kHandlers[] = {
    {SIGINT, nullptr},  // ignored for the whole run
    {SIGPIPE, nullptr},
    {SIGWINCH, on_notify},
    {SIGCONT, on_notify},
    {SIGTERM, on_terminate},
    {SIGHUP, on_terminate},
    {SIGTSTP, on_stop},
#ifndef QV_SANITIZE
    // Left to the sanitizers in their build, so they can report.
    {SIGSEGV, on_crash},
    {SIGBUS, on_crash},
    {SIGFPE, on_crash},
    {SIGILL, on_crash},
    {SIGABRT, on_crash},
#endif
};

void set_nonblocking_cloexec(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

termios make_raw(const termios& t) {
  termios raw = t;
  raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

static_assert(std::size(kHandlers) <= 12);

TtySession::TtySession(int in_fd, int out_fd) : out_fd_(out_fd) {
  if (shared.owned) return;
  termios original{};
  if (tcgetattr(in_fd, &original) != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  set_nonblocking_cloexec(fds[0]);
  set_nonblocking_cloexec(fds[1]);
  shared.in_fd = in_fd;
  shared.out_fd = out_fd;
  shared.saved = original;
  shared.raw = make_raw(original);
  shared.pipe_read = fds[0];
  shared.pipe_write = fds[1];
  shared.kitty = 0;
  shared.terminate_pending = 0;
  shared.cursor_style_reported = 0;
  shared.owned = 1;
  if (original.c_cc[VERASE] != _POSIX_VDISABLE && original.c_cc[VERASE] != 0) erase_char_ = original.c_cc[VERASE];
  if (!shared.exit_hook_registered) {
    std::atexit(leave_at_exit);
    shared.exit_hook_registered = true;
  }
  install_handlers();
  enter();
  ok_ = true;
}

TtySession::~TtySession() {
  if (!ok_) return;
  leave();
  restore_handlers();
  close(shared.pipe_read);
  close(shared.pipe_write);
  shared.pipe_read = shared.pipe_write = -1;
  shared.kitty = 0;
  shared.owned = 0;
}

void TtySession::install_handlers() {
  for (std::size_t i = 0; i < std::size(kHandlers); ++i) {
    struct sigaction action {};
    action.sa_handler = kHandlers[i].handler ? kHandlers[i].handler : SIG_IGN;
    sigemptyset(&action.sa_mask);
    action.sa_flags = kHandlers[i].sig == SIGWINCH || kHandlers[i].sig == SIGCONT ? SA_RESTART : 0;
    installed_[i] = sigaction(kHandlers[i].sig, &action, &previous_[i]) == 0;
  }
}

void TtySession::restore_handlers() {
  for (std::size_t i = 0; i < std::size(kHandlers); ++i) {
    if (installed_[i]) sigaction(kHandlers[i].sig, &previous_[i], nullptr);
  }
}

int TtySession::signal_fd() const { return shared.pipe_read; }

TtyEvents TtySession::take_events() {
  TtyEvents events;
  unsigned char buffer[64];
  for (;;) {
    ssize_t n = ::read(shared.pipe_read, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == SIGWINCH) events.resized = true;
      if (buffer[i] == SIGCONT) events.resumed = true;
    }
  }
  events.terminate = shared.terminate_pending;
  return events;
}

void TtySession::enter() { enter_terminal(); }

void TtySession::resume() {
  if (!shared.entered) return enter_terminal();
  tcsetattr(shared.in_fd, TCSADRAIN, &shared.raw);
  write_literal(shared.out_fd, kEnterAgainSequence);
}
void TtySession::leave() { leave_terminal(TCSAFLUSH); }
bool TtySession::entered() const { return shared.entered != 0; }

void TtySession::enable_kitty_keyboard(int flags) {
  if (shared.kitty || flags < 1 || flags > 31) return;
  KittyPushSequence& seq = shared.kitty_push;
  const std::string text = "\x1b[>" + std::to_string(flags) + "u";
  std::memcpy(seq.bytes, text.data(), text.size());
  seq.length = text.size();
  shared.kitty = 1;
  if (shared.entered) write_fully(out_fd_, seq.bytes, seq.length);
}

void TtySession::set_cursor_style_to_restore(int style) {
  if (!ok_ || style < 0 || style > 99 || shared.cursor_style_reported) return;
  CursorStyleSequence& seq = shared.reported_cursor_style;
  const std::string text = "\x1b[" + std::to_string(style) + " q";
  std::memcpy(seq.bytes, text.data(), text.size());
  seq.length = text.size();
  shared.cursor_style_reported = 1;
}

void TtySession::write(std::string_view bytes) const { write_fully(out_fd_, bytes.data(), bytes.size()); }

bool TtySession::size(int& rows, int& cols) const {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

}  // namespace platform
