#pragma once
// The display front end on a real terminal: shows display memory through the
// renderer inside a TtySession, redraws after a resize or a return from a
// stop, and shows a request for a larger window while the terminal is
// smaller than 80 x 25.
#include <cstdint>
#include <string>

#include "platform/video/display.h"
#include "platform/video/front_end.h"
#include "platform/video/renderer.h"
#include "platform/video/terminal_caps.h"
#include "platform/video/tty_session.h"

namespace platform {

class TtyFrontEnd final : public DisplayFrontEnd {
 public:
  // Takes over the terminal on `in_fd` (settings, keys) and `out_fd` (output).
  TtyFrontEnd(int in_fd, int out_fd, const TerminalCaps& caps);
  // Gives the terminal back exactly as it was.
  ~TtyFrontEnd() override;

  bool ok() const { return session_.ok(); }

  void present(const Display& display) override;
  void bell() override;
  bool colour() const override { return renderer_.caps().colour; }

  // Acts on the signals noted since the last call: redraws after a resize,
  // enters raw mode again and redraws after a stop; after SIGTERM or SIGHUP
  // gives the terminal back and ends the process with status 128 + signal.
  void service_signals();
  // Gives the terminal back and ends the process with `status`.
  [[noreturn]] void shut_down(int status);
  // Stops the program as job control does (the terminal is given back while
  // stopped and taken again on continue).
  void suspend();
  // The terminal is smaller than 80 x 25: the screen cannot be shown and
  // keys typed meanwhile must not act on it.
  bool too_small() const { return too_small_; }
  int signal_fd() const { return session_.signal_fd(); }
  uint8_t erase_char() const { return session_.erase_char(); }
  void enable_kitty_keyboard() { session_.enable_kitty_keyboard(); }
  // What the terminal answered when asked for its cursor style at start.
  void set_cursor_style_to_restore(int style) { session_.set_cursor_style_to_restore(style); }

 private:
  // After a resize or a stop: the request for a larger window, or everything again.
  void refresh_after_change();
  void draw(const Display& display);

  TtySession session_;
  TerminalRenderer renderer_;
  Display last_{};
  bool have_last_ = false;
  bool too_small_ = false;
  std::string out_;
};

}  // namespace platform
