#pragma once
// The session host: runs a shell in a pseudo-terminal of the person's
// terminal's size, keeps its screen in a model and draws the model on the
// terminal; lays the panel over it when the hot key (or the chord) asks.
#include <string>

#include "kelix/host/panel_overlay.h"
#include "platform/resident/resident_link.h"

namespace kelix::host {

struct SessionSetup {
  int in_fd = 0;
  int out_fd = 1;
  std::string shell;                                   // the program run in the pseudo-terminal
  platform::resident::ResidentLink* link = nullptr;    // the resident's areas (the hot key mask)
  PanelScreen* panel = nullptr;
};

// The shell's exit status (128 + signal when a signal ended it), or 1 when
// the session could not start (`error` says why).
int run_session(const SessionSetup& setup, std::string& error);

// $SHELL, else /bin/sh.
std::string user_shell();

}  // namespace kelix::host
