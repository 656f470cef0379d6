#pragma once
// kelix's commands: starting the resident, and asking a running one.
#include "kelix/cli/command_line.h"
#include "kelix/resident/texts.h"

namespace kelix {

// kelix [--foreground]: "KELIX is already present." when one runs; else the
// installation texts, then it serves (in the background unless foreground).
int run_install(const CommandLine& c);
// kelix status | on | off | advance | stop | print FILE.
int run_client_command(const CommandLine& c);

}  // namespace kelix
