/*
 * Moves one message per packet, with an optional descriptor beside it. Sending encodes the message
 * and succeeds only if the whole packet went out. Receiving waits with poll, reads once without
 * blocking, gathers the descriptors and only then judges the bytes, so a descriptor reaches the
 * caller only together with a valid message.
 */
#include "platform/resident/packet_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::resident {

bool send_message(int socket, const Message& m, int pass_fd) {
  std::vector<uint8_t> bytes = encode(m);
  iovec iov{bytes.data(), bytes.size()};
  msghdr h{};
  h.msg_iov = &iov;
  h.msg_iovlen = 1;
  // The union of header and payload needs cmsghdr's alignment, which a plain char array does not
  // promise.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (pass_fd >= 0) {
    h.msg_control = control;
    h.msg_controllen = sizeof(control);
    cmsghdr* c = CMSG_FIRSTHDR(&h);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &pass_fd, sizeof(int));
  }
  for (;;) {
    const ssize_t n = ::sendmsg(socket, &h, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(bytes.size());
  }
}

Received receive_message(int socket, int timeout_ms) {
  Received r;
  pollfd p{socket, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return r;
    if (ready == 0) {
      r.outcome = Received::Outcome::timed_out;
      return r;
    }
    break;
  }
  // One byte more than the longest message: a packet of 521 bytes arrives whole and fails decode's
  // length check, and a longer one sets MSG_TRUNC.
  uint8_t buffer[kMaxMessage + 1];
  iovec iov{buffer, sizeof(buffer)};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
  msghdr h{};
  h.msg_iov = &iov;
  h.msg_iovlen = 1;
  h.msg_control = control;
  h.msg_controllen = sizeof(control);
  ssize_t n;
  // MSG_DONTWAIT keeps a wakeup with nothing to read from blocking beyond the timeout; it ends as
  // timed_out below.
  do n = ::recvmsg(socket, &h, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    r.outcome = (errno == EAGAIN) ? Received::Outcome::timed_out : Received::Outcome::closed;
    return r;
  }
  // Every descriptor that came along is taken, so none leaks; only one is kept.
  for (cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // CMSG_LEN(0) is the header alone, so with 4-byte ints a payload of 8 bytes means two
    // descriptors.
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
      if (r.fd < 0) r.fd = fd;
      else ::close(fd);
    }
  }
  if (n == 0) {
    r.outcome = Received::Outcome::closed;
  } else if (std::optional<Message> m = decode({buffer, static_cast<std::size_t>(n)});
             m && (h.msg_flags & MSG_TRUNC) == 0) {
    r.outcome = Received::Outcome::message;
    r.message = std::move(*m);
    return r;
  } else {
    r.outcome = Received::Outcome::malformed;
  }
  // Reached only when closed or malformed, where the caller gets no descriptor to own.
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  return r;
}

std::optional<unsigned> peer_uid(int socket) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return std::nullopt;
  return cred.uid;
}

}  // namespace platform::resident
