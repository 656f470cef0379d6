/*
 * Feeds each job to a command through a pipe. The first byte starts the command, and later bytes
 * gather in pending_ until a flush writes them. end_job flushes, closes the pipe and waits up to
 * stall_ms for the command to end; a child still running then moves to lingering_, which status
 * and the destructor check without blocking. A failed start or write sets failed_, and send
 * refuses further bytes until end_job clears it.
 */
#include "platform/printer/pipe_sink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/clock/clock.h"
#include "platform/printer/fd_writer.h"
#include "platform/printer/printer_ports.h"

namespace platform {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// True once the child has ended (or is not ours to wait for).
bool reaped(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  // waitpid gives 0 while the child runs, its pid once collected, and -1 when there is no such
  // child to wait for.
  return r != 0;
}

}  // namespace

PipeSink::PipeSink(std::vector<std::string> words, const SinkOptions& options)
    : words_(std::move(words)), options_(options) {}

PipeSink::~PipeSink() {
  end_job();
  reap_finished();
}

bool PipeSink::command_found() const {
  if (words_.empty()) return false;
  const std::string& program = words_[0];
  // A name with a slash skips the PATH search. A relative one is resolved against working_dir,
  // because the child changes to that directory before exec.
  if (program.find('/') != std::string::npos) {
    return is_executable_file(program[0] == '/' ? program : options_.working_dir + "/" + program);
  }
  const char* env_path = std::getenv("PATH");
  const std::string search = env_path != nullptr && *env_path != 0 ? env_path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The `<=` admits an empty last entry: for "/bin:" the second round starts at 5, the size, and
  // finds an empty name, which stands for working_dir.
  while (start <= search.size()) {
    std::size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string dir = search.substr(start, end - start);
    if (dir.empty()) dir = options_.working_dir;
    if (is_executable_file(dir + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

bool PipeSink::start_command() {
  // Looked up before forking because a failed exec shows only in the child's exit status, which
  // reaped() discards.
  if (!command_found()) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devnull < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  // Built before the fork, since allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv;
  for (std::string& w : words_) argv.push_back(w.data());
  argv.push_back(nullptr);
  const char* dir = options_.working_dir.c_str();

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    ::dup2(fds[0], STDIN_FILENO);
    ::dup2(devnull, STDOUT_FILENO);
    ::dup2(devnull, STDERR_FILENO);
    if (*dir != 0 && ::chdir(dir) != 0) ::_exit(126);
    // The command gets the default dispositions the program changed for itself.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // A blocked signal mask survives exec, so the command would otherwise inherit this thread's.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close_range(3, ~0U, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[0]);
  ::close(devnull);
  if (pid < 0) {
    ::close(fds[1]);
    return false;
  }
  child_ = pid;
  fd_ = fds[1];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

uint8_t PipeSink::status() {
  reap_finished();
  if (failed_ || !command_found()) return printer_status::kNotReady;
  return printer_status::kReady;
}

uint8_t PipeSink::send(uint8_t byte) {
  if (failed_) return printer_status::kNotReady;
  if (fd_ < 0 && !start_command()) {
    // Remembered so that the remaining bytes of the job do not each try to start the command
    // again.
    failed_ = true;
    return printer_status::kNotReady;
  }
  pending_.push_back(byte);
  if (pending_.size() >= options_.flush_at) flush();
  return failed_ ? printer_status::kNotReady : printer_status::kReady;
}

void PipeSink::flush() {
  if (pending_.empty()) return;
  if (!failed_ && fd_ >= 0) {
    const WriteResult r = write_all(fd_, pending_.data(), pending_.size(), options_.stall_ms);
    if (r != WriteResult::kDone) {
      failed_ = true;
      ::close(fd_);
      fd_ = -1;
      // A command that stopped reading must not go on to print half a job.
      if (r == WriteResult::kStalled && child_ > 0) ::kill(child_, SIGTERM);
    }
  }
  pending_.clear();
}

void PipeSink::end_job() {
  flush();
  // The close gives the command its end of file. It must precede the wait, or a command that reads
  // to the end would use up the whole deadline.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    SystemClock clock;
    const uint64_t deadline = clock.monotonic_ms() + static_cast<uint64_t>(options_.stall_ms);
    while (!reaped(child_)) {
      if (clock.monotonic_ms() >= deadline) {
        lingering_.push_back(child_);
        break;
      }
      clock.pause_ms(2);
    }
  }
  child_ = -1;
  failed_ = false;
}

void PipeSink::reap_finished() {
  std::erase_if(lingering_, [](pid_t pid) { return reaped(pid); });
}

}  // namespace platform
