/*
 * Connects to the resident, starting it when there is no connection at first, then opens a second
 * link for the panel and hands both to the session with the standard input and output. Failure to
 * start or connect ends with status 1 and a message; otherwise the session's own status is
 * returned.
 */
#include "kelix/host/host_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "kelix/host/panel_overlay.h"
#include "kelix/host/session.h"
#include "kelix/panel/channel_panel_link.h"
#include "platform/resident/channel_client.h"
#include "platform/resident/resident_dir.h"

namespace kelix {

namespace pr = platform::resident;

namespace {

constexpr int kStartAttempts = 40;
constexpr auto kStartPause = std::chrono::milliseconds(50);

std::unique_ptr<pr::ChannelClient> connect() {
  std::string error;
  return pr::ChannelClient::connect(pr::resident_dir_path(), error);
}

// Runs this program without arguments, which installs the resident and
// returns once it is in the background.
bool start_resident() {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::execl("/proc/self/exe", "kelix", static_cast<char*>(nullptr));
    // Reached only when the exec fails; the parent takes 127 as a failed start. _exit skips the
    // exit handlers and the stream buffers copied from the parent.
    _exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int run_host() {
  std::unique_ptr<pr::ChannelClient> link = connect();
  if (!link) {
    if (!start_resident()) {
      std::cerr << "kelix: cannot start the resident print formatter\n";
      return 1;
    }
    // 40 tries with pauses of 50 ms give the new resident about two seconds to accept a
    // connection.
    for (int i = 0; i < kStartAttempts && !link; ++i) {
      link = connect();
      if (!link) std::this_thread::sleep_for(kStartPause);
    }
    if (!link) {
      std::cerr << "kelix: the resident print formatter does not answer\n";
      return 1;
    }
  }
  std::unique_ptr<ChannelPanelLink> panel_link = ChannelPanelLink::connect(pr::resident_dir_path());
  if (!panel_link) {
    std::cerr << "kelix: the resident print formatter does not answer\n";
    return 1;
  }
  host::ModelPanel panel(*panel_link);
  host::SessionSetup setup;
  setup.in_fd = STDIN_FILENO;
  setup.out_fd = STDOUT_FILENO;
  setup.shell = host::user_shell();
  // The session gets bare pointers; link, panel_link and panel stay owned here until it returns.
  setup.link = link.get();
  setup.panel = &panel;
  std::string error;
  const int status = host::run_session(setup, error);
  if (!error.empty()) std::cerr << "kelix: " << error << "\n";
  return status;
}

}  // namespace kelix
