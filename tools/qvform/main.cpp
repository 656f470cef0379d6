// qvform: a form's files from a readable text description, and back.
//   qvform build [--force] FILE.form DATADIR
//   qvform export NAME DATADIR
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"
#include "tools/qvform/form_files.h"

namespace {

int usage() {
  std::cerr << "usage: qvform build [--force] FILE.form DATADIR\n"
               "       qvform export NAME DATADIR\n";
  return 2;
}

int build(const std::string& file, const std::string& dir, bool force) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "qvform: cannot read " << file << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  platform::DosFs fs(dir);
  platform::RecordManager rm(fs);
  formtext::BuildOptions options;
  options.force = force;
  formtext::BuildResult r = formtext::build_form_text(rm, "", text.str(), options);
  for (const auto& e : r.errors) std::cerr << file << ": " << e << "\n";
  for (const auto& w : r.warnings) std::cerr << file << ": warning: " << w << "\n";
  for (const auto& n : r.notes) std::cerr << file << ": note: " << n << "\n";
  if (!r.ok) {
    std::cerr << file << ": nothing written\n";
    return 1;
  }
  return 0;
}

int export_form(const std::string& name, const std::string& dir) {
  platform::DosFs fs(dir);
  platform::RecordManager rm(fs);
  std::string error;
  auto d = formtext::export_form(rm, "", name, error);
  if (!d) {
    std::cerr << "qvform: " << error << "\n";
    return 1;
  }
  std::cout << formtext::write_form_text(*d);
  return std::cout.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string command = args[0];
  args.erase(args.begin());
  bool force = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--force" && command == "build") force = true;
    else rest.push_back(a);
  }
  if (rest.size() != 2) return usage();
  if (command == "build") return build(rest[0], rest[1], force);
  if (command == "export") return export_form(rest[0], rest[1]);
  return usage();
}
