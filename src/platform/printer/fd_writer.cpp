#include "platform/printer/fd_writer.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock/clock.h"

namespace platform {

namespace {

// Blocks SIGPIPE for this thread while it lives; a SIGPIPE raised by a write in
// that time is taken off the pending set again, so it never reaches the process.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, &old_);
  }
  ~SigpipeGuard() {
    if (got_epipe_ && !was_pending_) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGPIPE);
      const timespec zero{0, 0};
      while (sigtimedwait(&set, nullptr, &zero) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void saw_epipe() { got_epipe_ = true; }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_{};
  bool was_pending_ = false;
  bool got_epipe_ = false;
};

}  // namespace

WriteResult write_all(int fd, const uint8_t* data, std::size_t size, int stall_ms) {
  SigpipeGuard guard;
  SystemClock clock;
  uint64_t last_progress = clock.monotonic_ms();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      last_progress = clock.monotonic_ms();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (errno == EPIPE) guard.saw_epipe();
      return WriteResult::kFailed;
    }
    const int64_t left = stall_ms - static_cast<int64_t>(clock.monotonic_ms() - last_progress);
    if (left <= 0) return WriteResult::kStalled;
    pollfd p{fd, POLLOUT, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno != EINTR) return WriteResult::kFailed;
    if (r > 0 && (p.revents & (POLLERR | POLLNVAL)) != 0) return WriteResult::kFailed;
    // A driver without poll support reports "writable" at once; do not spin.
    if (r > 0) clock.pause_ms(5);
  }
  return WriteResult::kDone;
}

}  // namespace platform
