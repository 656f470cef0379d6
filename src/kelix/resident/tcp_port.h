#pragma once
// The opt-in raw TCP port (--listen=PORT, "port 9100" style) on 127.0.0.1:
// a connection of this user prints a job into LPT1, one connection at a
// time. The owner of a connection is found in /proc/net/tcp, since TCP has
// no peer credentials; a connection whose first bytes are an HTTP request is
// closed unprinted, so a web page cannot print through it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kelix/resident/resident_state.h"

namespace kelix {

std::optional<std::string> open_tcp_port(TcpPort& t, int port);
// A waiting connection, when none is being served: kept when it is this user's.
void accept_tcp(TcpPort& t);
void serve_tcp(ResidentState& s, TcpPort& t, CapturePort& lpt1, int64_t now_ms);
void close_tcp_port(ResidentState& s, TcpPort& t, CapturePort* lpt1);

// Whether a stream beginning with `head` (4 bytes or the whole stream) is an HTTP request.
bool looks_like_http(std::string_view head);
// The user owning the local TCP socket whose address is `local_hex` (as in
// /proc/net/tcp, "0100007F:1F90") connected to `remote_hex`; nothing when no line matches.
std::optional<unsigned> tcp_owner(std::string_view proc_net_tcp, std::string_view local_hex,
                                  std::string_view remote_hex);

}  // namespace kelix
