#include "platform/machine/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {
constexpr uint16_t kCtrlC = 3;
constexpr uint16_t kCtrlZ = 26;
}  // namespace

TerminalKeyboard::TerminalKeyboard(int in_fd, TtyFrontEnd& front_end)
    : in_fd_(in_fd), front_end_(front_end), decoder_(front_end.erase_char()) {}

bool TerminalKeyboard::key_waiting() {
  if (!decoder_.has_key()) pump(0);
  return decoder_.has_key();
}

uint16_t TerminalKeyboard::wait_key() {
  while (!decoder_.has_key()) pump(decoder_timeout_ms());
  return decoder_.pop_key();
}

int TerminalKeyboard::decoder_timeout_ms() {
  const uint64_t deadline = decoder_.deadline_ms();
  if (deadline == 0) return -1;
  const uint64_t now = clock_.monotonic_ms();
  return deadline > now ? static_cast<int>(deadline - now) : 0;
}

void TerminalKeyboard::pump(int timeout_ms) {
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {front_end_.signal_fd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready < 0 && errno != EINTR) {
    // Standard input is unusable: nothing more can be typed.
    front_end_.shut_down(128 + SIGHUP);
  }
  if (ready > 0 && (fds[1].revents & POLLIN)) front_end_.service_signals();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) read_available();
  decoder_.tick(clock_.monotonic_ms());
  if (front_end_.too_small()) discard_keys_while_too_small();
  if (!kitty_enabled_ && decoder_.kitty_supported()) {
    front_end_.enable_kitty_keyboard();
    kitty_enabled_ = true;
  }
  if (!cursor_style_passed_ && decoder_.cursor_style_reported()) {
    front_end_.set_cursor_style_to_restore(*decoder_.cursor_style_reported());
    cursor_style_passed_ = true;
  }
}

void TerminalKeyboard::read_available() {
  uint8_t buffer[256];
  const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    // The terminal went away (end of file, I/O error): leave as on a hang-up.
    front_end_.shut_down(128 + SIGHUP);
  }
  const uint64_t now = clock_.monotonic_ms();
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(buffer[i], now);
}

// Nobody sees what a key would do while the screen cannot be shown, and keys
// kept until the terminal is enlarged would act on a screen never seen: they
// are dropped. Ctrl+C quits from there and Ctrl+Z stops the program, so the
// person is never held until the window grows.
void TerminalKeyboard::discard_keys_while_too_small() {
  while (decoder_.has_key()) {
    const uint16_t key = decoder_.pop_key();
    if (key == kCtrlC) front_end_.shut_down(128 + SIGINT);
    if (key == kCtrlZ) front_end_.suspend();
  }
}

}  // namespace platform
