// qvhelp: the help files of a working directory from a readable source.
//   qvhelp [--database=URL [--schema=NAME]] build SOURCE DIR
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <vector>

#include "platform/machine/database_option.h"
#include "tools/qvhelp/help_build.h"

// Exit status 2 means a bad command line or database option, 1 an unreadable source or a failed
// build, and 0 files built, even with warnings.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "qvhelp " QV_VERSION "\n";
    return 0;
  }
  platform::DatabaseChoice database;
  // This runs before the arguments are counted because it takes the database options out of
  // `args`; what is left must be exactly build, SOURCE and DIR.
  if (std::string reason = platform::take_database_options(args, database); !reason.empty()) {
    std::cerr << "qvhelp: " << reason << "\n";
    return 2;
  }
  if (args.size() != 3 || args[0] != "build") {
    std::cerr << "usage: qvhelp [--database=URL [--schema=NAME]] build SOURCE DIR\n       qvhelp --version\n\n"
              << platform::database_usage_lines()
              << "  HELP.IDX goes to the server; HELP.MNU and HELP.TXT stay files in DIR.\n";
    return 2;
  }
  const std::string source = args[1], dir = args[2];
  // The schema is derived from the directory, so this has to wait until the argument check has
  // shown that DIR is there.
  if (std::string reason = platform::settle_database_option(database, platform::schema_for_directory(dir));
      !reason.empty()) {
    std::cerr << "qvhelp: " << reason << "\n";
    return 2;
  }
  // Binary mode hands the bytes over unchanged; the parser removes a carriage return at the end of
  // a line itself.
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "qvhelp: cannot read " << source << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const qvhelp::BuildOutcome r = qvhelp::build_help(text.str(), dir, database);
  for (const auto& w : r.warnings) std::cerr << source << ": warning: " << w << "\n";
  for (const auto& e : r.errors) std::cerr << source << ": " << e << "\n";
  if (!r.errors.empty()) {
    std::cerr << source << ": help files not built\n";
    return 1;
  }
  return 0;
}
