/*
 * Builds the Machine for a person at a terminal: it checks the surroundings, takes over the
 * terminal, then assembles keyboard, drives, clock and printer ports around it. Failures it
 * detects itself leave through one helper, which fills the caller's message if there is one and
 * returns null. The checks that need no front end come first, so those failures are reported
 * before the terminal has been touched.
 */
#include "platform/machine/terminal_machine.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/machine/terminal_keyboard.h"
#include "platform/printer/port_sinks.h"
#include "platform/video/terminal_caps.h"
#include "platform/video/tty_front_end.h"

namespace platform {

std::unique_ptr<Machine> make_terminal_machine(const TerminalOptions& options, std::string* error) {
  auto fail = [error](const char* message) -> std::unique_ptr<Machine> {
    if (error) *error = message;
    return nullptr;
  };
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return fail("quorvel: standard input and output must be a terminal");
  }
  std::error_code ec;
  const std::string working_dir = std::filesystem::current_path(ec).string();
  if (ec) return fail("quorvel: cannot determine the current directory");

  auto front_end = std::make_unique<TtyFrontEnd>(STDIN_FILENO, STDOUT_FILENO, detect_caps_from_environment());
  if (!front_end->ok()) return fail("quorvel: cannot set up the terminal");
  // The keyboard keeps a reference to the front end. Moving the unique_ptr into the Machine below
  // does not move the object, so the reference stays good.
  auto keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, *front_end);

  SinkOptions sinks;
  sinks.working_dir = working_dir;
  sinks.preview_renderer = options.preview_renderer;
  DosFs fs(working_dir);
  for (const auto& [drive, dir] : options.drives) fs.set_drive(drive, dir);

  // The front end is the Machine's first member, so it is destroyed last and
  // gives the terminal back after everything else has finished.
  auto machine = std::make_unique<Machine>(std::move(front_end), std::move(keyboard),
                                           std::make_unique<SystemClock>(),
                                           make_host_printer_ports(options.lpt, sinks), std::move(fs),
                                           options.database);
  machine->set_quiet(options.quiet);
  return machine;
}

}  // namespace platform
