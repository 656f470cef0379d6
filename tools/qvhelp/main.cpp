// qvhelp: the help files of a working directory from a readable source.
//   qvhelp build SOURCE DIR
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/qvhelp/help_build.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "qvhelp " QV_VERSION "\n";
    return 0;
  }
  if (argc != 4 || std::string(argv[1]) != "build") {
    std::cerr << "usage: qvhelp build SOURCE DIR\n       qvhelp --version\n";
    return 2;
  }
  const std::string source = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "qvhelp: cannot read " << source << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const qvhelp::BuildOutcome r = qvhelp::build_help(text.str(), argv[3]);
  for (const auto& w : r.warnings) std::cerr << source << ": warning: " << w << "\n";
  for (const auto& e : r.errors) std::cerr << source << ": " << e << "\n";
  if (!r.errors.empty()) {
    std::cerr << source << ": help files not built\n";
    return 1;
  }
  return 0;
}
