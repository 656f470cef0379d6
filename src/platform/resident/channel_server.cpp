/*
 * Marks the one live instance of a directory with a flock on its lock file and listens on a
 * control socket beside it. open takes the lock first and touches the socket path only while
 * holding it. The lock lasts as long as its descriptor stays open, so closing or destroying the
 * server gives the directory up, while a move carries it along. instance_running probes the same
 * lock without keeping it.
 */
#include "platform/resident/channel_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/resident/packet_io.h"
#include "platform/resident/resident_dir.h"

namespace platform::resident {

namespace {

bool fill_address(const std::string& path, sockaddr_un& a) {
  a = {};
  a.sun_family = AF_UNIX;
  // The terminating NUL must fit too: with Linux's 108-byte sun_path a path of 107 characters
  // passes and one of 108 is refused.
  if (path.size() >= sizeof(a.sun_path)) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

ChannelServer::ChannelServer(ChannelServer&& o) noexcept
    : dir_(std::move(o.dir_)), lock_fd_(std::exchange(o.lock_fd_, -1)), listen_fd_(std::exchange(o.listen_fd_, -1)) {}

ChannelServer& ChannelServer::operator=(ChannelServer&& o) noexcept {
  if (this != &o) {
    close_files();
    dir_ = std::move(o.dir_);
    lock_fd_ = std::exchange(o.lock_fd_, -1);
    listen_fd_ = std::exchange(o.listen_fd_, -1);
  }
  return *this;
}

ChannelServer::~ChannelServer() { close_files(); }

void ChannelServer::close_files() {
  if (listen_fd_ >= 0) ::close(listen_fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);
  listen_fd_ = lock_fd_ = -1;
}

bool ChannelServer::instance_running(const std::string& dir) {
  const int fd = ::open(lock_path(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared lock is refused with EWOULDBLOCK only while the exclusive one from open is held. If
  // it is granted, closing fd gives it back.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::optional<ChannelServer> ChannelServer::open(const std::string& dir, OpenOutcome& outcome, std::string& error) {
  // Preset, so that each failing return below reports it without saying so again.
  outcome = OpenOutcome::failed;
  ChannelServer s;
  s.dir_ = dir;
  s.lock_fd_ = ::open(lock_path(dir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (s.lock_fd_ < 0) {
    error = lock_path(dir) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (::flock(s.lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) outcome = OpenOutcome::already_present;
    else error = lock_path(dir) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The lock is ours, so a socket still there was left by an instance that died.
  const std::string path = socket_path(dir);
  ::unlink(path.c_str());
  sockaddr_un a;
  if (!fill_address(path, a)) {
    error = path + ": the path is too long for a socket";
    return std::nullopt;
  }
  s.listen_fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // 0777 without 0177 leaves 0600, so the socket file is never open to other users between bind
  // and chmod. The umask belongs to the whole process and is put back at once.
  const mode_t old_mask = ::umask(0177);
  const int bound = s.listen_fd_ < 0 ? -1 : ::bind(s.listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  ::umask(old_mask);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(s.listen_fd_, 16) != 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  outcome = OpenOutcome::opened;
  return s;
}

int ChannelServer::accept_peer(bool& refused) {
  refused = false;
  const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  std::optional<unsigned> uid = peer_uid(fd);
  // A peer whose user id cannot be read is refused like a foreign one.
  if (!uid || *uid != ::getuid()) {
    ::close(fd);
    refused = true;
    return -1;
  }
  return fd;
}

void ChannelServer::remove() {
  ::unlink(socket_path(dir_).c_str());
  ::unlink(lock_path(dir_).c_str());
}

}  // namespace platform::resident
