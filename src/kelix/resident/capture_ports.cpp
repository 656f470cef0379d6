/*
 * Turns named pipes into printer ports: bytes read from a pipe go to the port's sink, unchanged or
 * through the port's form engine while capture is on. A job starts with its first bytes and ends
 * when its writers close the pipe, when it stays silent too long, or when the ports are closed. A
 * waiting port keeps a writing end of its own open so that the empty pipe does not read as end of
 * file; serve_port drops it when a job starts, so that end of file then marks the job's end.
 */
#include "kelix/resident/capture_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <span>

#include "kelix/engine/engine.h"

namespace kelix {

namespace {

constexpr std::size_t kChunk = 1 << 16;

void print_bytes(CapturePort& p, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) p.sink->send(b);
  p.sink->flush();
}

// The span points straight into the engine's output, so the bytes go to the sink before
// take_output is given the same count.
void print_engine_output(CapturePort& p, std::size_t n) {
  print_bytes(p, std::span<const uint8_t>(p.engine.output.bytes.data(), n));
  take_output(p.engine, n);
}

// A non-blocking open for writing fails while the pipe has no reader, so read_fd must be open
// first.
void hold_own_writer(CapturePort& p) {
  if (p.own_writer < 0) p.own_writer = ::open(p.fifo_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

void release_own_writer(CapturePort& p) {
  if (p.own_writer >= 0) ::close(p.own_writer);
  p.own_writer = -1;
}

}  // namespace

int64_t monotonic_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  // Widened before multiplying, so a 32-bit tv_sec cannot overflow: 12 s and 345,678,901 ns give
  // 12345.
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

std::optional<std::string> open_capture_ports(ResidentState& s, const std::string& working_dir) {
  platform::SinkOptions options;
  options.working_dir = working_dir;
  // A printer that is slow or out of paper holds the job up; nothing is dropped.
  options.stall_ms = INT_MAX;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string spec = s.options.port_sinks[i];
    if (spec.empty() && i == 0) spec = "LPT1.PRN";
    if (spec.empty()) continue;
    CapturePort p;
    p.name = "LPT" + std::to_string(i + 1);
    p.fifo_path = s.dir + "/" + p.name;
    p.sink = platform::make_port_sink(spec, options);
    if (!p.sink) return p.name + ": cannot use \"" + spec + "\"";
    // A pipe left from an earlier run is taken over; lstat then checks the entry itself, so a
    // symbolic link is turned down.
    if (::mkfifo(p.fifo_path.c_str(), 0600) != 0 && errno != EEXIST) {
      return p.fifo_path + ": " + std::strerror(errno);
    }
    struct stat st {};
    if (::lstat(p.fifo_path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != ::getuid()) {
      return p.fifo_path + " is not a named pipe of this user";
    }
    ::chmod(p.fifo_path.c_str(), 0600);
    p.read_fd = ::open(p.fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (p.read_fd < 0) return p.fifo_path + ": " + std::strerror(errno);
    hold_own_writer(p);
    if (p.own_writer < 0) return p.fifo_path + ": " + std::strerror(errno);
    p.engine.newline = s.options.newline;
    s.ports.push_back(std::move(p));
  }
  return std::nullopt;
}

// Clearing the flag first makes a second call do nothing. end_job comes before printing, and the
// whole output is sent, where feed_port sends only the part that is ready.
void end_port_job(ResidentState& s, CapturePort& p) {
  if (!p.job_in_progress) return;
  p.job_in_progress = false;
  if (s.capture_on) {
    end_job(p.engine);
    print_engine_output(p, p.engine.output.size());
  }
  p.sink->end_job();
}

void serve_port(ResidentState& s, CapturePort& p, int64_t now_ms) {
  std::vector<uint8_t> chunk(kChunk);
  for (;;) {
    const ssize_t n = ::read(p.read_fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // nothing more waiting
    if (n == 0) {
      // Every writer of the job has closed the port.
      end_port_job(s, p);
      hold_own_writer(p);
      return;
    }
    // From here only the programs' writing ends keep the pipe open, so read returns 0 once the
    // last one closes.
    if (!p.job_in_progress) {
      p.job_in_progress = true;
      release_own_writer(p);
    }
    feed_port(s, p, std::span<const uint8_t>(chunk.data(), static_cast<std::size_t>(n)), now_ms);
  }
}

void feed_port(ResidentState& s, CapturePort& p, std::span<const uint8_t> bytes, int64_t now_ms) {
  p.job_in_progress = true;
  p.last_data_ms = now_ms;
  if (s.capture_on) {
    capture_bytes(p.engine, bytes);
    print_engine_output(p, ready_output(p.engine));
  } else {
    print_bytes(p, bytes);
  }
}

void check_idle(ResidentState& s, CapturePort& p, int64_t now_ms) {
  // With idle_ms at 5000 and the last data at 10000, the job goes on at 14999 and ends at 15000.
  if (p.job_in_progress && now_ms - p.last_data_ms >= s.options.idle_ms) end_port_job(s, p);
}

void load_port_engines(ResidentState& s) {
  for (CapturePort& p : s.ports) {
    // Replacing the whole engine discards anything left from an earlier capture, so the newline
    // setting has to be copied again.
    EngineState fresh;
    fresh.newline = s.options.newline;
    load_form(fresh, *s.form);
    start_capture(fresh);
    p.engine = std::move(fresh);
  }
}

void advance_ports(ResidentState& s) {
  for (CapturePort& p : s.ports) {
    EngineState& e = p.engine;
    std::fill(e.field_buffer.begin(), e.field_buffer.end(), uint8_t{0});
    advance_form(e);
    // A form not yet started is set up and positioned by its first
    // character, from the top of the form: the head stays there.
    if (!e.start_pending) move_to_blank(e);
    print_engine_output(p, e.output.size());
  }
}

bool port_held_open(CapturePort& p) {
  if (p.job_in_progress) return true;
  if (p.read_fd < 0) return false;
  // Without kelix's own writer, the read end reports a hang-up exactly when
  // no other writer is left.
  release_own_writer(p);
  pollfd f{p.read_fd, POLLIN, 0};
  // A timeout of 0 only looks and does not wait. Unread data counts as held even after its writer
  // has gone.
  const bool answered = ::poll(&f, 1, 0) >= 0;
  hold_own_writer(p);
  return answered && ((f.revents & POLLIN) != 0 || (f.revents & POLLHUP) == 0);
}

void close_capture_ports(ResidentState& s) {
  for (CapturePort& p : s.ports) {
    // The job is ended while the sink is still there to take its last output.
    end_port_job(s, p);
    release_own_writer(p);
    if (p.read_fd >= 0) ::close(p.read_fd);
    p.read_fd = -1;
    ::unlink(p.fifo_path.c_str());
  }
  s.ports.clear();
}

}  // namespace kelix
