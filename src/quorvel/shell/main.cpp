// quorvel: fill in pre-printed forms on the screen and print them onto the paper.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/record_manager_choice.h"
#include "platform/machine/terminal_machine.h"
#include "quorvel/preview/drawing_caches.h"
#include "quorvel/preview/paper.h"
#include "quorvel/preview/sink_renderer.h"
#include "quorvel/program.h"
#include "quorvel/resident_control/resident_control_state.h"
#include "quorvel/shell/command_line.h"
#include "quorvel/shell/new_demo.h"
#include "quorvel/shell/shell.h"

// Exits with 2 when the command line or start-up is refused, with 1 when the demo copy fails, and
// otherwise with 0 for the informational options or with the status of run_quorvel. Help, version
// and demo requests are answered before a terminal machine is made.
int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  qv::ProgramOptions options = qv::parse_program_options(words, std::getenv("QUORVEL_OPTIONS"));
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s\n\n%s", options.error.c_str(), qv::usage_text().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(qv::usage_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(qv::version_text().c_str(), stdout);
    return 0;
  }
  if (options.new_demo) {
    if (!options.args.empty()) {
      std::fprintf(stderr, "quorvel: --new-demo DIR takes no other arguments\n\n%s", qv::usage_text().c_str());
      return 2;
    }
    const qv::NewDemoResult r = qv::new_demo(*options.new_demo);
    // A success message brings its own final newline and is printed as it is, while a failure
    // reason gets the program name and a newline here.
    std::fprintf(r.ok ? stdout : stderr, r.ok ? "%s" : "quorvel: %s\n", r.message.c_str());
    return r.ok ? 0 : 1;
  }
  std::string refused;
  const std::optional<qv::CommandLine> command_line = qv::parse_command_line(options.args, &refused);
  if (!command_line) {
    std::fprintf(stderr, "quorvel: %s\n\n%s", refused.c_str(), qv::usage_text().c_str());
    return 2;
  }
  // With an error code, a failing lookup yields an empty path instead of throwing, so
  // settle_database then receives an empty string.
  std::error_code no_cwd;
  const std::string working_dir = std::filesystem::current_path(no_cwd).string();
  if (std::string reason = qv::settle_database(options, *command_line, working_dir); !reason.empty()) {
    std::fprintf(stderr, "quorvel: %s\n", reason.c_str());
    return 2;
  }
  std::string error;
  // preview:DIR ports draw each job with the configuration and form in use when it ends.
  auto preview = std::make_shared<qv::preview::SinkRenderer>();
  // main keeps its own share of the renderer, because the settings can be filled in only after the
  // machine and the program exist.
  options.terminal.preview_renderer = preview;
  std::unique_ptr<platform::Machine> machine = platform::make_terminal_machine(options.terminal, &error);
  if (!machine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (std::string problem = platform::connection_problem(machine->recman()); !problem.empty()) {
    machine.reset();  // restores the terminal before saying why
    std::fprintf(stderr, "quorvel: cannot reach%s: %s\n",
                 platform::where_the_files_are(options.terminal.database).c_str(), problem.c_str());
    return 2;
  }
  int status;
  {
    // The inner block destroys the program before machine.reset(), since the program is built on a
    // reference to the machine.
    qv::Quorvel program(*machine);
    program.resident.connect = qv::socket_resident_connector();
    // Reads the program through a reference at each call, so a changed printer or form shows up in
    // the next call.
    preview->settings = [&program] {
      return qv::preview::SinkPreviewSettings{program.printer, qv::preview::paper_for_form(program.index.record)};
    };
    status = qv::run_quorvel(program, options.args);
    // Jobs the program left open are ended while its configuration and form can still be asked.
    machine->printers().end_job();
    // The callback refers to the program, which ends with this block, while main's shared pointer
    // keeps the renderer alive beyond it.
    preview->settings = nullptr;
  }
  machine.reset();  // restores the terminal
  qv::preview::release_drawing_caches();
  return status;
}
