#pragma once
// The resident process: set-up, the loop that serves the channel and the
// capture ports, and uninstalling.
#include <string>

#include "kelix/resident/resident_state.h"

namespace kelix {

enum class SetupOutcome { ready, already_present, failed };

// Prepares the per-user directory, takes the lock, creates the segment and
// the capture ports. `error` says why it failed.
SetupOutcome set_up_resident(ResidentState& s, const CommandLine& options, std::string& error);
// Serves until stop (or SIGTERM / SIGINT), then removes the channel and ports.
void run_resident(ResidentState& s);

// The installation texts.
inline constexpr const char* kInstalledText =
    "\r\nKELIX program is now installed.\r\n\r\nPress Alt-Left-Shift keys to activate.\r\n";

}  // namespace kelix
