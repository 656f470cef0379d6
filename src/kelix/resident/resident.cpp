/*
 * Sets up the resident and runs it as one poll loop over the channel, signals, capture ports,
 * clients and the TCP port. Client requests go to answer_request, and port and TCP data go to the
 * printing code, all sharing one ResidentState. set_up_resident must return ready before
 * run_resident is called. The loop ends when a request or a signal sets s.stopping, or when poll
 * fails, and everything is then closed.
 */
#include "kelix/resident/resident.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "kelix/resident/capture_ports.h"
#include "kelix/resident/requests.h"
#include "kelix/resident/tcp_port.h"
#include "platform/resident/packet_io.h"
#include "platform/resident/resident_dir.h"

namespace kelix {

namespace pr = platform::resident;

namespace {

void serve_client(ResidentState& s, Client& c) {
  pr::Received r = pr::receive_message(c.fd, 0);
  // No request uses a passed descriptor, so one that arrives is closed here or it would leak.
  if (r.fd >= 0) ::close(r.fd);
  if (r.outcome == pr::Received::Outcome::timed_out) return;
  if (r.outcome != pr::Received::Outcome::message || !pr::is_request(r.message.kind)) {
    // Gone, or not speaking the channel's language: its host claim goes with it.
    ::close(c.fd);
    // Only marked here, because run_resident is still walking the list; it erases the entry
    // afterwards.
    c.fd = -1;
    return;
  }
  if (r.message.kind == pr::Kind::hello) {
    // The answer to hello carries the segment's descriptor, which is how a client gets at the
    // shared areas.
    pr::send_message(c.fd, {pr::Kind::answer, pr::kPresent, ""}, s.segment.fd());
    return;
  }
  pr::send_message(c.fd, answer_request(s, c, r.message));
}

void accept_clients(ResidentState& s) {
  for (;;) {
    bool refused = false;
    const int fd = s.server->accept_peer(refused);
    // A refused peer does not end the loop, since others may be waiting behind it.
    if (fd < 0 && !refused) return;
    if (fd >= 0) s.clients.push_back({fd, false});
  }
}

int next_timeout(const ResidentState& s, int64_t now) {
  // -1 makes poll wait without limit when no job is running. With last data at 1000, idle_ms 5000
  // and now 4000, the wait is 2000; a deadline already passed gives 0.
  int64_t wait = -1;
  for (const CapturePort& p : s.ports) {
    if (!p.job_in_progress) continue;
    const int64_t left = std::max<int64_t>(0, p.last_data_ms + s.options.idle_ms - now);
    if (wait < 0 || left < wait) wait = left;
  }
  return static_cast<int>(std::min<int64_t>(wait, INT_MAX));
}

}  // namespace

SetupOutcome set_up_resident(ResidentState& s, const CommandLine& options, std::string& error) {
  s.options = options;
  s.dir = pr::resident_dir_path();
  if (auto why = pr::prepare_resident_dir(s.dir)) {
    error = *why;
    return SetupOutcome::failed;
  }
  pr::ChannelServer::OpenOutcome outcome;
  // Opened before the ports, so a second resident leaves here without touching those of the first.
  s.server = pr::ChannelServer::open(s.dir, outcome, error);
  if (!s.server) {
    return outcome == pr::ChannelServer::OpenOutcome::already_present ? SetupOutcome::already_present
                                                                      : SetupOutcome::failed;
  }
  std::optional<pr::Segment> segment = pr::Segment::create(error);
  if (!segment) return SetupOutcome::failed;
  s.segment = std::move(*segment);
  std::error_code ec;
  if (auto why = open_capture_ports(s, std::filesystem::current_path(ec).string())) {
    error = *why;
    close_capture_ports(s);
    s.server->remove();
    return SetupOutcome::failed;
  }
  if (options.listen_port != 0) {
    if (auto why = open_tcp_port(s.tcp, options.listen_port)) {
      error = *why;
      close_capture_ports(s);
      s.server->remove();
      return SetupOutcome::failed;
    }
  }
  // The signals must be blocked, or their default action would end the process before signalfd
  // could deliver them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  s.signal_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  return SetupOutcome::ready;
}

void run_resident(ResidentState& s) {
  std::vector<pollfd> fds;
  while (!s.stopping) {
    fds.clear();
    fds.push_back({s.server->listen_fd(), POLLIN, 0});
    fds.push_back({s.signal_fd, POLLIN, 0});
    for (const CapturePort& p : s.ports) fds.push_back({p.read_fd, POLLIN, 0});
    for (const Client& c : s.clients) fds.push_back({c.fd, POLLIN, 0});
    // One port and two clients fill entries 2 to 4, so tcp_at is 5.
    const std::size_t tcp_at = fds.size();
    // poll skips negative descriptors, so new connections wait in the backlog while one is served.
    fds.push_back({s.tcp.conn_fd >= 0 ? -1 : s.tcp.listen_fd, POLLIN, 0});
    fds.push_back({s.tcp.conn_fd, POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), next_timeout(s, monotonic_ms()));
    if (ready < 0 && errno != EINTR) break;
    const int64_t now = monotonic_ms();
    if (fds[1].revents) {
      s.stopping = true;
      break;
    }
    // Follows the order in which fds was filled, so ports and clients may not be added or removed
    // until both loops are done.
    std::size_t at = 2;
    for (CapturePort& p : s.ports) {
      if (fds[at++].revents) serve_port(s, p, now);
      check_idle(s, p, monotonic_ms());
    }
    for (Client& c : s.clients) {
      if (fds[at++].revents && c.fd >= 0) serve_client(s, c);
    }
    if (fds[tcp_at + 1].revents && s.tcp.conn_fd >= 0) serve_tcp(s, s.tcp, s.ports.front(), now);
    if (fds[tcp_at].revents) accept_tcp(s.tcp);
    const std::size_t before = s.clients.size();
    std::erase_if(s.clients, [](const Client& c) { return c.fd < 0; });
    // Host claims went away with the closed clients, so the shared words have to be brought up to
    // date.
    if (s.clients.size() != before) publish_words(s);
    if (fds[0].revents) accept_clients(s);
  }
  for (Client& c : s.clients) ::close(c.fd);
  s.clients.clear();
  // Before the capture ports, because an unfinished TCP job still prints into the first of them.
  close_tcp_port(s, s.tcp, s.ports.empty() ? nullptr : &s.ports.front());
  close_capture_ports(s);
  s.server->remove();
}

}  // namespace kelix
