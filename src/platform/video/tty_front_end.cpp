#include "platform/video/tty_front_end.h"

#include <csignal>
#include <cstdlib>

#include "platform/video/size_notice.h"

namespace platform {

namespace {
// Asks the terminal for its cursor style (DECRQSS "SP q"), so that it can be
// put back at the end, and whether it speaks the kitty keyboard protocol,
// followed by a primary device attributes request that every terminal
// answers, so the keyboard knows the questions are settled without waiting
// for a time-out. Nothing waits for the answers: the keyboard reads them
// among the keys whenever they come.
constexpr std::string_view kProbes = "\x1bP$q q\x1b\\\x1b[?u\x1b[c";
}  // namespace

TtyFrontEnd::TtyFrontEnd(int in_fd, int out_fd, const TerminalCaps& caps)
    : session_(in_fd, out_fd), renderer_(caps) {
  if (!session_.ok()) return;
  session_.write(kProbes);
  refresh_after_change();
}

TtyFrontEnd::~TtyFrontEnd() = default;  // the session gives the terminal back

void TtyFrontEnd::present(const Display& display) {
  service_signals();
  last_ = display;
  have_last_ = true;
  draw(display);
}

void TtyFrontEnd::bell() { session_.write("\a"); }

void TtyFrontEnd::shut_down(int status) {
  session_.leave();
  std::exit(status);
}

void TtyFrontEnd::suspend() {
  if (session_.ok()) raise(SIGTSTP);
}

void TtyFrontEnd::service_signals() {
  if (!session_.ok()) return;
  const TtyEvents events = session_.take_events();
  if (events.terminate) shut_down(128 + events.terminate);
  if (events.resumed) session_.resume();
  if (events.resumed || events.resized) refresh_after_change();
}

void TtyFrontEnd::refresh_after_change() {
  int rows = Display::kRows;
  int cols = Display::kCols;
  // A terminal that does not tell its size is taken to be large enough.
  const bool size_known = session_.size(rows, cols);
  too_small_ = terminal_too_small(rows, cols);
  if (size_known) renderer_.set_terminal_size(rows, cols);
  else renderer_.set_terminal_size(0, 0);
  renderer_.invalidate();
  if (too_small_) {
    session_.write(size_notice(rows, cols));
  } else if (have_last_) {
    draw(last_);
  }
}

void TtyFrontEnd::draw(const Display& display) {
  if (!session_.ok() || !session_.entered() || too_small_) return;
  out_.clear();
  renderer_.render(display, out_);
  session_.write(out_);
}

}  // namespace platform
