#pragma once
// Sending and receiving one channel message on a SOCK_SEQPACKET socket, with
// at most one file descriptor beside it (SCM_RIGHTS).
#include <optional>

#include "platform/resident/messages.h"

namespace platform::resident {

struct Received {
  enum class Outcome { message, closed, timed_out, malformed, failed } outcome = Outcome::failed;
  Message message;
  int fd = -1;  // a descriptor that came with it (the receiver owns it), else -1
};

// False when the packet could not be sent whole.
bool send_message(int socket, const Message& m, int pass_fd = -1);
// Waits at most timeout_ms (negative: no limit) for one packet.
Received receive_message(int socket, int timeout_ms);
// The peer's user id (SO_PEERCRED), or nothing.
std::optional<unsigned> peer_uid(int socket);

}  // namespace platform::resident
