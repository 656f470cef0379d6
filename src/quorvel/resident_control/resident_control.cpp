// Finding the resident print formatter, and the host-active word.
#include "quorvel/resident_control/resident_control.h"

#include "platform/resident/channel_client.h"
#include "platform/resident/resident_dir.h"
#include "quorvel/program.h"
#include "quorvel/resident_control/resident_load.h"

namespace qv {

namespace pr = platform::resident;

std::function<std::unique_ptr<pr::ResidentLink>()> socket_resident_connector() {
  return []() -> std::unique_ptr<pr::ResidentLink> {
    std::string error;
    return pr::ChannelClient::connect(pr::resident_dir_path(), error);
  };
}

bool resident_present(Quorvel& q) {
  ResidentControlState& r = q.resident;
  // A resident that has gone since the last look (or never answers) is absent.
  if (r.link && !r.link->request({pr::Kind::status, 0, ""})) r.link.reset();
  if (!r.link && r.connect) {
    r.link = r.connect();
    // Whenever quorvel holds a connection it runs as a host: capture stays
    // off, so the resident never formats with a layout being handed over.
    if (r.link && !r.link->request({pr::Kind::host_begin, 0, ""})) r.link.reset();
  }
  return r.link != nullptr;
}

// The connection of resident_present already told the resident that a host
// runs (capture status 0, host active 1).
void resident_host_start(Quorvel&) {}

void resident_host_end(Quorvel& q) {
  ResidentControlState& r = q.resident;
  if (!r.link) return;
  r.link->request({pr::Kind::host_end, 0, ""});
  r.link.reset();
}

void resident_command(Quorvel& q, int command) {
  if (command == 80) resident_load(q);
  else if (command == 81) resident_hot_key(q);
}

}  // namespace qv
