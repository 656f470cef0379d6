/*
 * Takes print jobs from a loopback TCP connection and feeds them to a capture port. accept_tcp
 * keeps a connection only if the kernel's socket table shows it belongs to this user. serve_tcp
 * holds back the first bytes until they can be told from an HTTP request, then passes on
 * everything. TcpPort carries this state between calls, and dropping the connection resets it for
 * the next one.
 */
#include "kelix/resident/tcp_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kelix/resident/capture_ports.h"

namespace kelix {

namespace {

constexpr std::size_t kHeadSize = 4;

std::string hex_address(const sockaddr_in& a) {
  // Eight digits, a colon, four digits and the final zero take 14 bytes.
  char buffer[16];
  // /proc/net/tcp prints the address word as it lies in memory and the port in host order.
  std::snprintf(buffer, sizeof(buffer), "%08X:%04X", a.sin_addr.s_addr, ntohs(a.sin_port));
  return buffer;
}

void drop_connection(TcpPort& t) {
  if (t.conn_fd >= 0) ::close(t.conn_fd);
  t.conn_fd = -1;
  t.first_bytes.clear();
  t.printing = false;
}

void finish_job(ResidentState& s, TcpPort& t, CapturePort& lpt1, int64_t now_ms) {
  // A stream that closed before four bytes arrived was never judged in serve_tcp. "AB" is printed
  // here, while "GE" could be the start of GET and is not.
  if (!t.printing && !t.first_bytes.empty() && !looks_like_http(t.first_bytes)) {
    feed_port(s, lpt1, std::span(reinterpret_cast<const uint8_t*>(t.first_bytes.data()), t.first_bytes.size()),
              now_ms);
  }
  end_port_job(s, lpt1);
  drop_connection(t);
}

}  // namespace

bool looks_like_http(std::string_view head) {
  static constexpr std::array<std::string_view, 9> kMethods = {"GET ", "POST", "PUT ", "HEAD", "OPTI",
                                                               "DELE", "PATC", "CONN", "TRAC"};
  for (std::string_view m : kMethods) {
    // Compares over the shorter of the two lengths: "GE" matches "GET ", "GETA" does not. An empty
    // head would match every method, hence the first test.
    if (!head.empty() && m.substr(0, head.size()) == head.substr(0, m.size())) return true;
  }
  return false;
}

std::optional<unsigned> tcp_owner(std::string_view table, std::string_view local_hex, std::string_view remote_hex) {
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    unsigned uid = 0;
    // The heading line is skipped here, since its eighth word is not a number.
    if (!(f >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
    if (local == local_hex && remote == remote_hex) return uid;
  }
  return std::nullopt;
}

std::optional<std::string> open_tcp_port(TcpPort& t, int port) {
  t.listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (t.listen_fd < 0 || ::setsockopt(t.listen_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
      ::bind(t.listen_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(t.listen_fd, 8) != 0) {
    return "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
  }
  t.port = static_cast<uint16_t>(port);
  return std::nullopt;
}

void accept_tcp(TcpPort& t) {
  if (t.conn_fd >= 0) return;  // the next one waits until this job is done
  sockaddr_in peer{};
  socklen_t len = sizeof(peer);
  // Non-blocking, because serve_tcp reads until nothing is left and must then return to the loop.
  const int fd = ::accept4(t.listen_fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  sockaddr_in local{};
  len = sizeof(local);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
  std::ifstream in("/proc/net/tcp");
  std::stringstream table;
  table << in.rdbuf();
  // The peer's own socket: its local address is our remote one and the other way round.
  const std::optional<unsigned> owner = tcp_owner(table.str(), hex_address(peer), hex_address(local));
  // No matching row counts as a stranger, just like another user's number.
  if (!owner || *owner != ::getuid()) {
    ::close(fd);
    return;
  }
  t.conn_fd = fd;
}

void serve_tcp(ResidentState& s, TcpPort& t, CapturePort& lpt1, int64_t now_ms) {
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(t.conn_fd, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // End of stream and read errors both end the job, with what has arrived so far.
    if (n <= 0) {
      finish_job(s, t, lpt1, now_ms);
      return;
    }
    std::string_view bytes(chunk, static_cast<std::size_t>(n));
    if (!t.printing) {
      t.first_bytes.append(bytes);
      if (t.first_bytes.size() < kHeadSize) continue;
      if (looks_like_http(t.first_bytes.substr(0, kHeadSize))) {
        drop_connection(t);
        return;
      }
      t.printing = true;
      // From here the chunk is the whole held-back text. If "IN" and then "V-1" arrive, the first
      // read is held and the second sends all five bytes.
      bytes = t.first_bytes;
    }
    feed_port(s, lpt1, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), now_ms);
    // Only after feeding, because bytes may still point into this string.
    t.first_bytes.clear();
  }
}

void close_tcp_port(ResidentState& s, TcpPort& t, CapturePort* lpt1) {
  // Without a port to print to, the connection is dropped and its held bytes are lost.
  if (t.conn_fd >= 0 && lpt1) finish_job(s, t, *lpt1, 0);
  drop_connection(t);
  if (t.listen_fd >= 0) ::close(t.listen_fd);
  t.listen_fd = -1;
}

}  // namespace kelix
