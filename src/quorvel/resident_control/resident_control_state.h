#pragma once
// The interactive program's hold on the resident print formatter.
#include <functional>
#include <memory>

#include "platform/resident/resident_link.h"

namespace qv {

struct ResidentControlState {
  // Finds the resident and says hello (nothing when none answers in time).
  // Left empty, the program never looks for one: the tests' default.
  std::function<std::unique_ptr<platform::resident::ResidentLink>()> connect;
  // The connection, held for the whole run: while it is open and announced
  // as a host, the resident will not switch capture on.
  std::unique_ptr<platform::resident::ResidentLink> link;
};

// The connector of the real program: the resident of this user's directory.
std::function<std::unique_ptr<platform::resident::ResidentLink>()> socket_resident_connector();

}  // namespace qv
