#pragma once
// kelix's command line.
#include <optional>
#include <string>
#include <vector>

#include "kelix/engine/engine_state.h"

namespace kelix {

struct CommandLine {
  enum class Kind { filter, help };
  Kind kind = Kind::help;
  std::string form_file;  // filter: the form file the job is formatted onto
  NewlineMode newline = NewlineMode::any;
};

struct CommandLineResult {
  std::optional<CommandLine> command;
  std::string error;  // why the arguments were refused
};

// The arguments after the program name.
CommandLineResult parse_command_line(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace kelix
