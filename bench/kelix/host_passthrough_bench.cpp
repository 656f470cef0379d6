// The session host's passthrough: 10 MB of output from a program in the
// hosted shell, through `kelix host` to a terminal, against `cat` of the same
// file straight to the same kind of terminal. The terminal's side is drained
// as fast as it comes (device attributes answered, so the host's probe ends
// at once). Prints both times and their ratio (the goal is at most 1.5).
//   host_passthrough_bench [KELIX_PROGRAM]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBytes = 10u << 20;

// Lines of printable text with some colour changes, as a build log might be.
void write_job(const fs::path& p) {
  std::ofstream out(p, std::ios::binary);
  std::mt19937 rng(7);
  std::size_t n = 0;
  std::string line;
  while (n < kBytes) {
    line.clear();
    const int len = 20 + static_cast<int>(rng() % 100);
    if (rng() % 4 == 0) line += "\x1b[3" + std::to_string(rng() % 8) + "m";
    for (int i = 0; i < len; ++i) line.push_back(static_cast<char>('!' + rng() % 90));
    line += "\x1b[m\r\n";
    out << line;
    n += line.size();
  }
}

// Runs argv on a new 50 x 160 terminal and drains it until the program ends;
// the seconds it took.
double run_on_terminal(const char* const argv[], const fs::path& runtime, const std::string& shell) {
  winsize ws{};
  ws.ws_row = 50;
  ws.ws_col = 160;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
  // The terminal as a person's shell leaves it (output processing on): cat
  // writes to it so, and kelix host sets its own raw mode.
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SHELL", shell.c_str(), 1);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  close(slave);
  static char buffer[1 << 16];
  std::string tail;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    tail.append(buffer, static_cast<std::size_t>(n));
    if (tail.find("\x1b[c") != std::string::npos) {
      const char answer[] = "\x1b[?1;2c";
      [[maybe_unused]] ssize_t w = write(master, answer, sizeof answer - 1);
      tail.clear();
    }
    if (tail.size() > 8) tail.erase(0, tail.size() - 8);
  }
  waitpid(child, nullptr, 0);
  close(master);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kelix = argc > 1 ? argv[1] : KELIX_PROGRAM;
  char tmpl[] = "/tmp/qv-host-bench-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path job = root / "job.txt";
  write_job(job);
  const fs::path shell = root / "shell.sh";
  {
    std::ofstream s(shell);
    s << "#!/bin/sh\nexec cat '" << job.string() << "'\n";
  }
  fs::permissions(shell, fs::perms::owner_all, fs::perm_options::replace);
  // The resident first, so its start is not timed.
  const std::string install = "XDG_RUNTIME_DIR='" + root.string() + "' '" + kelix + "' > /dev/null";
  if (std::system(install.c_str()) != 0) return 1;

  const fs::path idle_shell = root / "true.sh";
  {
    std::ofstream s(idle_shell);
    s << "#!/bin/sh\nexit 0\n";
  }
  fs::permissions(idle_shell, fs::perms::owner_all, fs::perm_options::replace);
  const char* const cat_argv[] = {"/bin/cat", job.c_str(), nullptr};
  const char* const host_argv[] = {kelix.c_str(), "host", nullptr};
  double best_cat = 1e9, best_host = 1e9;
  for (int i = 0; i < 3; ++i) {
    best_cat = std::min(best_cat, run_on_terminal(cat_argv, root, shell.string()));
    best_host = std::min(best_host, run_on_terminal(host_argv, root, shell.string()));
  }
  double best_start = 1e9;
  for (int i = 0; i < 3; ++i) best_start = std::min(best_start, run_on_terminal(host_argv, root, idle_shell.string()));
  std::printf("10 MB to a terminal: cat %.3f s, through kelix host %.3f s, ratio %.2f (goal at most 1.5)\n", best_cat,
              best_host, best_host / best_cat);
  std::printf("kelix host with a shell that ends at once: %.3f s\n", best_start);
  const std::string stop = "XDG_RUNTIME_DIR='" + root.string() + "' '" + kelix + "' stop > /dev/null";
  [[maybe_unused]] int rc = std::system(stop.c_str());
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
