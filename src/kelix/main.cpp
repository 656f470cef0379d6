// kelix: the print formatter. Puts the lines another program prints into the
// blanks of a pre-printed form.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "kelix/cli/command_line.h"
#include "kelix/cli/filter.h"
#include "kelix/host/host_command.h"
#include "kelix/panel/panel_command.h"
#include "kelix/resident/commands.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "kelix " QV_VERSION "\n";
    return 0;
  }
  // A closed output is a write error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  const kelix::CommandLineResult parsed = kelix::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.command) {
    std::cerr << "kelix: " << parsed.error << "\n" << kelix::usage_text();
    return 2;
  }
  if (parsed.command->kind == kelix::CommandLine::Kind::help) {
    std::cout << kelix::usage_text();
    return 0;
  }
  if (parsed.command->kind == kelix::CommandLine::Kind::install) return kelix::run_install(*parsed.command);
  if (parsed.command->kind == kelix::CommandLine::Kind::host) return kelix::run_host();
  if (parsed.command->kind == kelix::CommandLine::Kind::panel) return kelix::run_panel_command();
  if (parsed.command->kind != kelix::CommandLine::Kind::filter) return kelix::run_client_command(*parsed.command);
  const kelix::FilterResult r =
      kelix::run_filter(parsed.command->form_file, parsed.command->newline, STDIN_FILENO, STDOUT_FILENO);
  if (!r.ok) {
    std::cerr << "kelix: " << r.error << "\n";
    return 1;
  }
  return 0;
}
