#pragma once
// The program's command line: `quorvel [--design=NAME] [--merge-cp437] [directory] [mono]`
// after the platform options (other words beginning with "--") have been
// taken out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/terminal_machine.h"

namespace qv {

// Longest directory argument taken; a longer one is refused rather than cut,
// since a cut path would silently name another directory.
constexpr std::size_t kMaxDirectoryArgument = 255;

struct CommandLine {
  std::string data_dir;
  bool mono = false;
  std::string design_form;  // --design=NAME: the form the designer opens on
  bool merge_cp437 = false; // --merge-cp437: merge files written in code page 437
};

// Data directory and monochrome switch, or nothing (and the reason in
// `error`, when given) when the directory argument is refused.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string* error = nullptr);

struct ProgramOptions {
  platform::TerminalOptions terminal;
  bool help = false;
  bool version = false;
  std::optional<std::string> new_demo;  // --new-demo DIR: copy the demo into DIR, then stop
  std::vector<std::string> args;   // the words that are not options
  std::string error;               // set when an option is unknown or malformed
};

// The program's own options (--design=NAME, --merge-cp437): words of the
// program's command line, not options of the platform.
bool is_program_option(std::string_view word);

// Splits the platform options from the program's own words. Options from the
// environment text (QUORVEL_OPTIONS) come first, so the command line wins.
ProgramOptions parse_program_options(const std::vector<std::string>& argv_words, const char* env_options);

// Names the schema after the data directory when --database came without
// --schema, and checks the choice: "" or the reason it is refused.
std::string settle_database(ProgramOptions& options, const CommandLine& command_line, const std::string& working_dir);

std::string usage_text();
std::string version_text();

}  // namespace qv
