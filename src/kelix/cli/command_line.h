#pragma once
// kelix's command line.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "kelix/engine/engine_state.h"

namespace kelix {

struct CommandLine {
  enum class Kind { filter, help, install, status, on, off, advance, stop, print, panel, host };
  Kind kind = Kind::help;
  std::string form_file;  // filter: the form file the job is formatted onto
  std::string print_file; // print: the file sent through the capture port
  NewlineMode newline = NewlineMode::any;
  // install: the resident's own settings.
  bool foreground = false;
  std::array<std::string, 3> port_sinks;  // --lpt1= .. --lpt3=; empty: LPT1 LPT1.PRN, the others none
  int idle_ms = 2000;                     // a job whose writer stays silent this long has ended
  int listen_port = 0;                    // --listen=PORT on the loopback address; 0: none
};

struct CommandLineResult {
  std::optional<CommandLine> command;
  std::string error;  // why the arguments were refused
};

// The arguments after the program name.
CommandLineResult parse_command_line(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace kelix
