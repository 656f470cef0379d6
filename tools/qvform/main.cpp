// qvform: a form's files from a readable text description, and back, in
// SQLite files or (--database=URL) on a server.
//   qvform build [--force] FILE.form DATADIR
//   qvform export NAME DATADIR
//   qvform kelix [--driver=NAME] NAME DATADIR FILE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/machine/record_manager_choice.h"
#include "platform/recman/record_manager.h"
#include "tools/qvform/form_files.h"
#include "tools/qvform/kelix_file.h"

namespace {

int usage() {
  std::cerr << "usage: qvform [--database=URL [--schema=NAME]] build [--force] FILE.form DATADIR\n"
               "       qvform [--database=URL [--schema=NAME]] export NAME DATADIR\n"
               "       qvform [--database=URL [--schema=NAME]] kelix [--driver=DRIVER] NAME DATADIR FILE\n"
               "       qvform --version\n"
               "\n"
               << platform::database_usage_lines();
  return 2;
}

// The record manager of DATADIR on the chosen backend, or nothing (and the
// reason on standard error) when the choice is refused or the server does
// not answer. The schema is named after DATADIR unless --schema names it.
std::unique_ptr<platform::RecordManager> record_manager(const platform::DosFs& fs, const std::string& dir,
                                                        platform::DatabaseChoice database) {
  if (std::string reason = platform::settle_database_option(database, platform::schema_for_directory(dir));
      !reason.empty()) {
    std::cerr << "qvform: " << reason << "\n";
    return nullptr;
  }
  auto rm = platform::make_record_manager(fs, database);
  if (std::string problem = platform::connection_problem(*rm); !problem.empty()) {
    std::cerr << "qvform: cannot reach" << platform::where_the_files_are(database) << ": " << problem << "\n";
    return nullptr;
  }
  return rm;
}

int build(const std::string& file, const std::string& dir, bool force, const platform::DatabaseChoice& database) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "qvform: cannot read " << file << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  platform::DosFs fs(dir);
  auto rm = record_manager(fs, dir, database);
  if (!rm) return 1;
  formtext::BuildOptions options;
  options.force = force;
  options.fs = &fs;
  // On the server the form goes straight into the shared catalog: the
  // update file is for forms that arrive as files.
  if (database.on_server()) options.index_file = "FORM.FEX";
  formtext::BuildResult r = formtext::build_form_text(*rm, "", text.str(), options);
  for (const auto& e : r.errors) std::cerr << file << ": " << e << "\n";
  for (const auto& w : r.warnings) std::cerr << file << ": warning: " << w << "\n";
  for (const auto& n : r.notes) std::cerr << file << ": note: " << n << "\n";
  if (!r.ok) {
    std::cerr << file << ": nothing written\n";
    return 1;
  }
  return 0;
}

int export_form(const std::string& name, const std::string& dir, const platform::DatabaseChoice& database) {
  platform::DosFs fs(dir);
  auto rm = record_manager(fs, dir, database);
  if (!rm) return 1;
  std::string error;
  auto d = formtext::export_form(*rm, "", name, error, &fs);
  if (!d) {
    std::cerr << "qvform: " << error << "\n";
    return 1;
  }
  std::cout << formtext::write_form_text(*d);
  return std::cout.good() ? 0 : 1;
}

// Writes beside `file` and renames, so a failure never leaves half a file.
bool write_whole_file(const std::string& file, const std::vector<uint8_t>& bytes) {
  const std::string temporary = file + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

int kelix_file(const std::string& name, const std::string& dir, const std::string& file, const std::string& driver,
               const platform::DatabaseChoice& database) {
  platform::DosFs fs(dir);
  auto rm = record_manager(fs, dir, database);
  if (!rm) return 1;
  formtext::KelixFileResult r = formtext::make_kelix_form_file(fs, *rm, name, driver);
  for (const auto& w : r.warnings) std::cerr << "qvform: warning: " << w << "\n";
  if (!r.bytes) {
    std::cerr << "qvform: " << r.error << "; nothing written\n";
    return 1;
  }
  if (!write_whole_file(file, *r.bytes)) {
    std::cerr << "qvform: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::DatabaseChoice database;
  if (std::string reason = platform::take_database_options(args, database); !reason.empty()) {
    std::cerr << "qvform: " << reason << "\n";
    return 2;
  }
  if (args.empty()) return usage();
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "qvform " QV_VERSION "\n";
    return 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  bool force = false;
  std::string driver;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--force" && command == "build") force = true;
    else if (a.rfind("--driver=", 0) == 0 && command == "kelix") driver = a.substr(9);
    else rest.push_back(a);
  }
  if (command == "kelix") {
    if (rest.size() != 3) return usage();
    return kelix_file(rest[0], rest[1], rest[2], driver, database);
  }
  if (rest.size() != 2) return usage();
  if (command == "build") return build(rest[0], rest[1], force, database);
  if (command == "export") return export_form(rest[0], rest[1], database);
  return usage();
}
