#pragma once
// Start-up, the main command loop and its dispatch.
#include <string>
#include <vector>

namespace qv {

struct Quorvel;

// Runs the program: start-up, then the main loop until Quit. `args` are the
// command-line words after the program name with the platform options taken
// out. Returns the process exit status.
int run_quorvel(Quorvel& q, const std::vector<std::string>& args);

// Runs one command code as the main loop does.
void dispatch_command(Quorvel& q, int command);

}  // namespace qv
