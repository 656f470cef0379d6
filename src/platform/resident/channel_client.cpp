/*
 * Connects to the resident's Unix socket in a directory, exchanges messages with it, and puts
 * files into that directory. connect returns a client only after the socket is up, the peer's user
 * id matches, and a hello has been answered with a descriptor that becomes the shared segment.
 * After that each request waits for one answer, and a missing or wrong one ends the connection for
 * good. write_file uses only the directory, not the socket.
 */
#include "platform/resident/channel_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/resident/packet_io.h"
#include "platform/resident/resident_dir.h"

namespace platform::resident {

ChannelClient::~ChannelClient() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ChannelClient> ChannelClient::connect(const std::string& dir, std::string& error, int timeout_ms) {
  if (auto why = check_resident_dir(dir)) {
    error = *why;
    return nullptr;
  }
  const std::string path = socket_path(dir);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The path needs room for its closing zero byte, which the copy below includes, so a path that
  // exactly fills sun_path is refused.
  if (path.size() >= sizeof(a.sun_path)) {
    error = path + ": the path is too long for a socket";
    return nullptr;
  }
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  std::unique_ptr<ChannelClient> c(new ChannelClient());
  c->timeout_ms_ = timeout_ms;
  c->dir_ = dir;
  c->fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (c->fd_ < 0 ||
      (::connect(c->fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 && errno != EINPROGRESS &&
       errno != EAGAIN)) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  // The socket is non-blocking, so connect may still be under way. poll waits for it to become
  // writable, and SO_ERROR then tells whether it succeeded.
  pollfd p{c->fd_, POLLOUT, 0};
  int so_error = 0;
  socklen_t len = sizeof(so_error);
  if (::poll(&p, 1, timeout_ms) != 1 || ::getsockopt(c->fd_, SOL_SOCKET, SO_ERROR, &so_error, &len) != 0 ||
      so_error != 0) {
    error = path + ": no answer";
    return nullptr;
  }
  // The other end must be this user's own resident, not a socket someone else put there.
  if (std::optional<unsigned> uid = peer_uid(c->fd_); !uid || *uid != ::getuid()) {
    error = path + ": the resident there belongs to another user";
    return nullptr;
  }
  if (!send_message(c->fd_, {Kind::hello, 0, ""})) {
    error = path + ": no answer";
    return nullptr;
  }
  Received r = receive_message(c->fd_, timeout_ms);
  if (r.outcome != Received::Outcome::message || r.message.kind != Kind::answer || r.message.value != kPresent ||
      r.fd < 0) {
    // A descriptor can arrive even with a wrong answer and would leak if not closed here.
    if (r.fd >= 0) ::close(r.fd);
    error = path + ": no answer";
    return nullptr;
  }
  std::optional<Segment> s = Segment::adopt(r.fd, error);
  if (!s) return nullptr;
  c->segment_ = std::move(*s);
  return c;
}

std::optional<Message> ChannelClient::request(const Message& m) { return request(m, timeout_ms_); }

std::optional<Message> ChannelClient::request(const Message& m, int timeout_ms) {
  if (fd_ < 0 || !send_message(fd_, m)) return std::nullopt;
  Received r = receive_message(fd_, timeout_ms);
  if (r.fd >= 0) ::close(r.fd);
  if (r.outcome != Received::Outcome::message || r.message.kind != Kind::answer) {
    // A late answer would be taken for the next request's: this connection is done.
    ::close(fd_);
    // With -1 later requests fail at once, and the destructor doesn't close the descriptor again.
    fd_ = -1;
    return std::nullopt;
  }
  return r.message;
}

}  // namespace platform::resident

namespace platform::resident {

std::optional<std::string> ChannelClient::write_file(const std::string& name, std::span<const uint8_t> bytes) {
  // Refusing slashes and a leading dot keeps the file directly in the directory and apart from the
  // hidden ".part" names.
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return name + ": not a file name";
  // Written beside and renamed into place, so a reader never sees half a file.
  const std::string path = dir_ + "/" + name;
  const std::string part = dir_ + "/." + name + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return path + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) break;
    done += static_cast<std::size_t>(w);
  }
  // Kept because close may overwrite errno before the message for a failed write is made.
  const int saved = errno;
  // The order matters: rename is reached only when close succeeded and all bytes were written, so
  // otherwise an existing file stays as it was.
  if (::close(fd) != 0 || done != bytes.size() || ::rename(part.c_str(), path.c_str()) != 0) {
    ::unlink(part.c_str());
    return path + ": " + std::strerror(done != bytes.size() ? saved : errno);
  }
  return std::nullopt;
}

}  // namespace platform::resident
