#pragma once
// The machine of a person at a terminal: the terminal front end and keyboard
// on standard input and output, the system clock, the configured printer ports.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/machine/database_option.h"
#include "platform/machine/machine.h"
#include "platform/printer/job_renderer.h"

namespace platform {

struct TerminalOptions {
  std::array<std::string, 3> lpt;        // sink specifications of LPT1-LPT3; empty: default/unmapped
  std::map<char, std::string> drives;    // drive letter -> host directory
  bool quiet = false;                    // no terminal bell
  std::shared_ptr<JobRenderer> preview_renderer;  // draws the jobs of preview:DIR ports
  DatabaseChoice database;               // where the record-manager files are kept
};

// Nothing and a message in `error` when standard input or output is not a terminal.
std::unique_ptr<Machine> make_terminal_machine(const TerminalOptions& options, std::string* error);

}  // namespace platform
