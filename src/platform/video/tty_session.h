#pragma once
// Owns the terminal for the length of a run: raw mode, the alternate screen
// and the signal handling that gives the terminal back on every way out
// (destruction, exit(), SIGTERM, SIGHUP, crash signals, SIGTSTP). Signals that
// need the program's attention (resize, continue, terminate) are noted in a
// self-pipe that the keyboard waits on together with standard input.
// Only one session can be active at a time.
#include <array>
#include <csignal>
#include <cstdint>
#include <string_view>

namespace platform {

struct TtyEvents {
  bool resized = false;
  bool resumed = false;  // continued after a stop: raw mode must be entered again
  int terminate = 0;     // SIGTERM or SIGHUP received: leave and exit
};

class TtySession {
 public:
  TtySession(int in_fd, int out_fd);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // False when the terminal settings could not be read or another session is active.
  bool ok() const { return ok_; }

  // The terminal's erase character (VERASE) as it was before raw mode.
  uint8_t erase_char() const { return erase_char_; }
  // Readable when a signal was noted; the keyboard polls it with standard input.
  int signal_fd() const;
  TtyEvents take_events();

  // Raw mode and the alternate screen (again, after a stop).
  void enter();
  // After a continue: raw mode and the alternate screen again even when the
  // stop did not leave them (SIGSTOP), since the shell may have reset the
  // terminal meanwhile.
  void resume();
  // Restores the saved settings and the normal screen; nothing when not entered.
  void leave();
  bool entered() const;

  // Kitty keyboard protocol in use: `flags` (1-31) pushed now and at every
  // enter, popped on leave.
  void enable_kitty_keyboard(int flags = 1);
  // The cursor style (DECSCUSR number) the terminal had before the program
  // changed it: put back on every leave instead of the terminal's default.
  // The first report counts.
  void set_cursor_style_to_restore(int style);

  void write(std::string_view bytes) const;
  // Rows and columns of the terminal; false when the size cannot be read.
  bool size(int& rows, int& cols) const;

 private:
  void install_handlers();
  void restore_handlers();

  bool ok_ = false;
  int out_fd_ = -1;
  uint8_t erase_char_ = 0x7F;
  static constexpr std::size_t kSignalCount = 12;
  std::array<struct sigaction, kSignalCount> previous_{};
  std::array<bool, kSignalCount> installed_{};
};

}  // namespace platform
