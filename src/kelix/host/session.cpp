/*
 * Runs a shell in a pseudo-terminal and stands between it and the real terminal. run_session()
 * probes the terminal, forks the shell and hands over to Session::loop(), which polls the shell,
 * the keyboard and the signal descriptor. Shell output is gathered, fed to the screen model and
 * mode tracker, and drawn as a grid at a limited rate; keys go through OuterInput, which calls
 * back into the session to write to the shell or drive the panel. The `dirty` flag links the two
 * paths: whatever changes the picture sets it, and draw() clears it.
 */
#include "kelix/host/session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "kelix/host/grid_renderer.h"
#include "kelix/host/outer_input.h"
#include "kelix/host/output_skip.h"
#include "kelix/host/program_modes.h"
#include "kelix/host/screen_model.h"
#include "platform/video/tty_session.h"

namespace kelix::host {

namespace {

constexpr int kProbeTimeoutMs = 300;
// While the shell keeps writing, the screen is drawn at most this often.
constexpr uint64_t kFrameMs = 15;
constexpr int kShellCheckMs = 250;
constexpr std::size_t kReadLimit = 1 << 20;
// Output waits at most about this long before the model takes it, unless the read limit is reached
// first.
constexpr uint64_t kGatherMs = 4;

uint64_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Writes everything even on a non-blocking descriptor: a full one is waited for in steps of 100
// ms, and an error other than EINTR or EAGAIN drops the rest.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Asks the terminal whether it speaks the kitty keyboard protocol; the
// device attributes request behind it ends the wait on any terminal. Keys
// typed meanwhile are kept for the shell.
bool probe_kitty(int in_fd, platform::TtySession& tty, std::string& typed) {
  tty.write("\x1b[?u\x1b[c");
  CsiScanner scanner;
  bool kitty = false, answered = false;
  const uint64_t until = now_ms() + kProbeTimeoutMs;
  while (!answered) {
    const uint64_t now = now_ms();
    if (now >= until) break;
    pollfd p{in_fd, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the clock decides whether to stop.
    if (::poll(&p, 1, static_cast<int>(until - now)) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(in_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    scanner.feed(
        std::string_view(buffer, static_cast<std::size_t>(n)), [&](std::string_view b) { typed.append(b); },
        [&](std::string_view body, char f) {
          // Replies to both requests start with '?'. A key sequence such as an arrow key does not,
          // and is refused here so that it stays among the typed bytes.
          if (body.empty() || body[0] != '?') return false;
          if (f == 'u') kitty = true;
          if (f == 'c') answered = true;
          return f == 'u' || f == 'c';
        });
  }
  // An escape sequence still incomplete when the wait ends belongs to the typed keys as well.
  scanner.flush([&](std::string_view b) { typed.append(b); });
  return kitty;
}

// Ignored signals and the signal mask survive exec, so without this the shell would inherit the
// host's. SIGKILL and SIGSTOP cannot be changed.
void reset_signals_for_child() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    std::signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A shell ended by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Holds `setup` and `tty` by reference, so both must outlive it. The master descriptor is not
// closed here; run_session() does that.
struct Session final : InputSink {
  const SessionSetup& setup;
  platform::TtySession& tty;
  int master = -1;
  ScreenModel model;
  ProgramModes modes;
  StreamPosition position;
  ProgramModes::InputModes outer_modes;  // as set on the person's terminal
  GridRenderer renderer;
  Grid grid;
  OuterInput input;
  platform::Display panel_screen;
  bool kitty = false;
  bool dirty = true;
  uint64_t last_frame = 0;
  std::string out;

  pid_t child = -1;
  int child_status = -1;  // known once the shell has ended

  Session(const SessionSetup& s, platform::TtySession& t, int m, pid_t c, int rows, int cols, bool k)
      : setup(s), tty(t), master(m), model(rows, cols), input(k, t.erase_char()), kitty(k), child(c) {}

  // The shell ended while something it started still holds the terminal:
  // take what it wrote last and end too.
  bool shell_ended(std::vector<char>& buffer) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) != child) return false;
    // The child is reaped now, so its status must be kept: a second wait in run_session() would
    // not find it.
    child_status = status;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
      const ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n <= 0) break;
      shell_output(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
  }

  void to_shell(std::string_view bytes) override { write_all(master, bytes); }
  void open_panel() override {
    panel_screen = platform::Display{};
    if (setup.panel) setup.panel->open(panel_screen);
    dirty = true;
  }
  bool panel_key(uint16_t code) override {
    // Without a panel this answers false, which counts as closed.
    const bool still_open = setup.panel && setup.panel->key(code, panel_screen);
    dirty = true;
    return still_open;
  }

  uint16_t hot_key_mask() const {
    if (!setup.link) return kDefaultHotKeyMask;
    return setup.link->segment().word(records::ResidentArea::hot_key_mask);
  }

  void shell_output(const char* data, std::size_t n) {
    const std::string_view chunk(data, n);
    OutputSkip skip;
    // Leaving out output that scrolls away is right only if the chunk starts outside a sequence
    // and the whole screen scrolls. Both are judged by the state before this chunk, so the
    // trackers are fed after the test.
    if (position.between_sequences() && modes.scrolls_whole_screen(model.rows())) {
      skip = find_output_skip(chunk, model.rows());
    }
    if (skip.skipped > 0) model.feed(skip.replacement.data(), skip.replacement.size());
    model.feed(data + skip.skipped, n - skip.skipped);
    // The trackers get the whole chunk, skipped part included, since a mode set there still
    // counts.
    position.feed(chunk);
    modes.feed(chunk);
    // The real terminal is told only of differences, and outer_modes records what it was told so
    // that the end of the session can undo it.
    if (!(modes.input_modes() == outer_modes)) {
      tty.write(input_mode_changes(outer_modes, modes.input_modes()));
      outer_modes = modes.input_modes();
    }
    const std::string replies = model.take_replies();
    if (!replies.empty()) write_all(master, replies);
    for (int q = modes.take_queries(); q > 0; --q) {
      // Only a terminal that speaks the protocol lets the host offer it.
      if (kitty) write_all(master, "\x1b[?" + std::to_string(modes.kitty_flags()) + "u");
    }
    dirty = true;
  }

  void draw() {
    // The copy rewrites every cell and so wipes the panel of the last frame; the panel must be
    // laid on after it.
    model.copy_to(grid);
    if (input.panel_open()) compose_panel(panel_screen, grid);
    out.clear();
    renderer.render(grid, out);
    if (!out.empty()) tty.write(out);
    dirty = false;
    last_frame = now_ms();
  }

  void resize() {
    int rows = 0, cols = 0;
    if (!tty.size(rows, cols)) return;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    // Setting the size makes the kernel send SIGWINCH to the program in the foreground of the
    // pseudo-terminal.
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master, TIOCSWINSZ, &ws);
    model.resize(rows, cols);
    renderer.invalidate();
    dirty = true;
  }

  ShellKeyModes key_modes() const { return ShellKeyModes{modes.kitty_flags(), modes.application_cursor()}; }

  // Serves until the shell's side of the pseudo-terminal closes or a signal
  // ends the host; the signal's number then, else 0.
  int loop() {
    std::vector<char> buffer(kReadLimit);
    // The shell's output is gathered for a moment before the model takes it:
    // the longer the run, the more of it scrolls past unseen.
    std::string pending;
    uint64_t pending_since = 0;
    const auto take_pending = [&] {
      if (!pending.empty()) shell_output(pending.data(), pending.size());
      pending.clear();
    };
    for (;;) {
      const uint64_t now = now_ms();
      // 0 means no deadline, so wake_by() replaces it with any time and otherwise keeps the
      // earlier one.
      uint64_t wake = input.deadline_ms();
      const auto wake_by = [&wake](uint64_t at) {
        if (wake == 0 || at < wake) wake = at;
      };
      if (dirty) wake_by(last_frame + kFrameMs);
      if (!pending.empty()) wake_by(pending_since + kGatherMs);
      // The shell is looked after now and then (see shell_ended).
      int timeout = kShellCheckMs;
      // The times are unsigned, so a wake already past must become 0 before the subtraction. With
      // now = 1000, last_frame = 990 and a dirty screen, wake is 1005 and the timeout 5 ms.
      if (wake != 0 && wake < now + kShellCheckMs) timeout = wake <= now ? 0 : static_cast<int>(wake - now);
      pollfd fds[3] = {{master, POLLIN, 0}, {setup.in_fd, POLLIN, 0}, {tty.signal_fd(), POLLIN, 0}};
      const int ready = ::poll(fds, 3, timeout);
      if (ready < 0 && errno != EINTR) return 0;
      const uint64_t t = now_ms();
      // shell_ended() feeds the model directly, so it runs only when nothing is pending; older
      // output would otherwise arrive after newer.
      if (ready == 0 && !dirty && pending.empty() && input.deadline_ms() == 0 && shell_ended(buffer)) return 0;
      if (ready > 0 && (fds[2].revents & POLLIN)) {
        const platform::TtyEvents ev = tty.take_events();
        if (ev.terminate) return ev.terminate;
        if (ev.resumed) {
          tty.resume();
          renderer.invalidate();
          dirty = true;
        }
        if (ev.resized) resize();
      }
      if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        std::size_t got = 0;
        ssize_t n = 0;
        while (pending.size() < kReadLimit) {
          n = ::read(master, buffer.data(), kReadLimit - pending.size());
          if (n <= 0) break;
          // The time is taken at the first piece only, so a steady writer cannot keep putting off
          // the hand-over.
          if (pending.empty()) pending_since = t;
          pending.append(buffer.data(), static_cast<std::size_t>(n));
          got += static_cast<std::size_t>(n);
        }
        // Once the shell's side is closed, read gives 0 or an error such as EIO. If this round
        // still got bytes, the end is left to be seen on the next round.
        if (got == 0 && (n == 0 || (errno != EINTR && errno != EAGAIN))) {
          take_pending();
          return 0;
        }
      }
      if (!pending.empty() && (pending.size() >= kReadLimit || now_ms() >= pending_since + kGatherMs)) take_pending();
      if (ready > 0 && (fds[1].revents & POLLIN)) {
        const ssize_t n = ::read(setup.in_fd, buffer.data(), buffer.size());
        if (n > 0) {
          const bool was_open = input.panel_open();
          input.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), t, hot_key_mask(), key_modes(),
                     *this);
          // The panel appearing or going changes the picture even if no shell output came.
          if (was_open != input.panel_open()) dirty = true;
        } else if (n == 0) {
          return SIGHUP;  // the terminal is gone
        }
      }
      // While input is still readable it is served first; the hangup counts once none is left.
      if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN)) return SIGHUP;
      const bool was_open = input.panel_open();
      input.tick(now_ms(), *this);
      if (was_open != input.panel_open()) dirty = true;
      // At most once a frame, so a program that keeps writing is drawn as
      // often as a person can see, not for every piece of its output.
      if (dirty && now_ms() >= last_frame + kFrameMs) draw();
    }
  }
};

}  // namespace

std::string user_shell() {
  const char* s = std::getenv("SHELL");
  return (s && *s) ? s : "/bin/sh";
}

int run_session(const SessionSetup& setup, std::string& error) {
  platform::TtySession tty(setup.in_fd, setup.out_fd);
  if (!tty.ok()) {
    error = "kelix host needs a terminal";
    return 1;
  }
  std::string typed;
  const bool kitty = probe_kitty(setup.in_fd, tty, typed);
  // The host takes all key reports for itself; what the shell receives follows the modes its own
  // program asked for, see key_modes().
  if (kitty) tty.enable_kitty_keyboard(kitty_flags::kAll);
  int rows = 24, cols = 80;
  // If the size cannot be read, 24 x 80 stands.
  tty.size(rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  // The size goes in with the fork, so the shell finds it right from its first look.
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return 1;
  }
  if (child == 0) {
    reset_signals_for_child();
    ::setenv("TERM", "xterm-256color", 1);
    ::execl(setup.shell.c_str(), setup.shell.c_str(), static_cast<char*>(nullptr));
    const std::string why = "kelix host: cannot run " + setup.shell + ": " + std::strerror(errno) + "\r\n";
    write_all(STDERR_FILENO, why);
    // _exit runs no destructors or exit handlers, so the child's copies of the host's objects
    // leave the terminal alone. 127 is the shells' usual status for a command that was not run.
    _exit(127);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  int signal_ended = 0;
  int status = -1;
  {
    Session s(setup, tty, master, child, rows, cols, kitty);
    // Keys typed during the probe go in ahead of anything the loop reads.
    if (!typed.empty()) s.to_shell(typed);
    signal_ended = s.loop();
    // The last output may have been held back by the frame limit.
    if (s.dirty) s.draw();
    tty.write(input_mode_changes(s.outer_modes, ProgramModes::InputModes{}));
    status = s.child_status;
  }
  ::close(master);
  if (signal_ended) ::kill(child, SIGHUP);
  // -1 means that shell_ended() has not reaped the child. The master is closed by now, which hangs
  // up the shell's terminal before this wait.
  if (status == -1) {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // A signal that ended the host outranks the shell's own status: SIGHUP, 1, gives 129.
  if (signal_ended) return 128 + signal_ended;
  return exit_status_of(status);
}

}  // namespace kelix::host
