/*
 * Carries out kelix's commands. run_install sets up the resident, moves it to the background
 * unless told otherwise, and serves until run_resident returns. The other commands act as clients:
 * print copies a file into the LPT1 pipe, and the rest send one request over the channel and turn
 * the answer into text and an exit status.
 */
#include "kelix/resident/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "kelix/resident/requests.h"
#include "kelix/resident/resident.h"
#include "platform/resident/channel_client.h"
#include "platform/resident/resident_dir.h"

namespace kelix {

namespace pr = platform::resident;

namespace {

// Copies FILE into the LPT1 capture port, as any program printing would.
int print_file(const std::string& path) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::cerr << "kelix: " << path << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const std::string port = pr::resident_dir_path() + "/LPT1";
  struct stat st {};
  // Without O_NONBLOCK this open would wait for a reader; with it, a pipe that no resident is
  // reading fails at once and is reported as not running.
  const int out = (::lstat(port.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
                      ? ::open(port.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                      : -1;
  if (out < 0) {
    ::close(in);
    std::cerr << "kelix: " << kNotRunning << "\n";
    return 1;
  }
  ::fcntl(out, F_SETFL, 0);  // from here on a slow printer may slow us down
  char buffer[1 << 16];
  int status = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) status = 1;
      break;
    }
    // A write may take only part of the buffer: if 4096 of 65536 bytes go out, the next write
    // starts at offset 4096 with 61440 left.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        std::cerr << "kelix: cannot print: " << std::strerror(errno) << "\n";
        ::close(in);
        ::close(out);
        return 1;
      }
      done += w;
    }
  }
  ::close(in);
  ::close(out);
  return status;
}

pr::Kind request_of(CommandLine::Kind k) {
  switch (k) {
    case CommandLine::Kind::on: return pr::Kind::capture_on;
    case CommandLine::Kind::off: return pr::Kind::capture_off;
    case CommandLine::Kind::advance: return pr::Kind::advance;
    case CommandLine::Kind::stop: return pr::Kind::stop;
    // Covers status itself; print does not get here, since run_client_command handles it first.
    default: return pr::Kind::status;
  }
}

}  // namespace

int run_install(const CommandLine& c) {
  ResidentState s;
  std::string error;
  // Set-up runs before the fork, so its errors still reach the terminal and the exit status.
  switch (set_up_resident(s, c, error)) {
    case SetupOutcome::already_present: std::cout << kAlreadyPresent << "\n"; return 1;
    case SetupOutcome::failed: std::cerr << "kelix: " << error << "\n"; return 1;
    case SetupOutcome::ready: break;
  }
  // Flushed before the fork because the parent leaves through _exit, which does not write out
  // buffered text.
  std::cout << kInstalledText << std::flush;
  if (!c.foreground) {
    const pid_t child = ::fork();
    if (child < 0) {
      std::cerr << "kelix: cannot stay resident: " << std::strerror(errno) << "\n";
      s.server->remove();
      return 1;
    }
    // The parent returns the user to the shell; the child is the resident.
    if (child > 0) _exit(0);
    ::setsid();
    // The background process lets go of the terminal's streams; if /dev/null cannot be opened it
    // keeps those it inherited.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  run_resident(s);
  return 0;
}

int run_client_command(const CommandLine& c) {
  if (c.kind == CommandLine::Kind::print) return print_file(c.print_file);
  std::string error;
  std::unique_ptr<pr::ChannelClient> client = pr::ChannelClient::connect(pr::resident_dir_path(), error);
  if (!client) {
    std::cerr << "kelix: " << kNotRunning << "\n";
    return 1;
  }
  std::optional<pr::Message> a = client->request({request_of(c.kind), 0, ""});
  if (!a) {
    std::cerr << "kelix: " << kNotRunning << "\n";
    return 1;
  }
  // A status answer carries the status bits in its value, not an accepted or refused code, so it
  // is printed before that value is compared.
  if (c.kind == CommandLine::Kind::status) {
    std::cout << a->text;
    return 0;
  }
  if (a->value != pr::kAccepted) {
    std::cerr << "kelix: " << a->text << "\n";
    return 1;
  }
  if (!a->text.empty()) std::cout << a->text << "\n";
  return 0;
}

}  // namespace kelix
