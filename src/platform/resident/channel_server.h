#pragma once
// kelix's end of the channel: the lock file that marks a live instance and
// the listening control socket. A socket left by a crashed instance (its lock
// is free) is taken over.
#include <optional>
#include <string>

namespace platform::resident {

class ChannelServer {
 public:
  enum class OpenOutcome { opened, already_present, failed };
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;
  ChannelServer(ChannelServer&& o) noexcept;
  ChannelServer& operator=(ChannelServer&& o) noexcept;
  ~ChannelServer();

  // Takes the lock and listens in `dir` (which must be prepared already).
  static std::optional<ChannelServer> open(const std::string& dir, OpenOutcome& outcome, std::string& error);
  // Whether another process holds the lock of `dir`.
  static bool instance_running(const std::string& dir);

  int listen_fd() const { return listen_fd_; }
  // The next connection, non-blocking; -1 when none is waiting. A peer of
  // another user is closed at once and `refused` is set.
  int accept_peer(bool& refused);
  // Removes the socket and lock file (on uninstall).
  void remove();

 private:
  ChannelServer() = default;
  // Closes what this server holds; the object stays usable (moved into).
  void close_files();
  std::string dir_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
};

}  // namespace platform::resident
