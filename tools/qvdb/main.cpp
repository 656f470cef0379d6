// qvdb stat FILE | qvdb dump FILE [KEY]: the definition or the records
// of a record-manager file, named as the program names it (DOS or host
// path, relative to the current directory).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/file_definition.h"
#include "platform/recman/record_manager.h"
#include "qvdb.h"

int main(int argc, char** argv) {
  const std::string usage = "usage: qvdb stat FILE\n       qvdb dump FILE [KEY]\n       qvdb --version\n";
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "qvdb " QV_VERSION "\n";
    return 0;
  }
  if (argc < 3 || argc > 4) {
    std::cerr << usage;
    return 2;
  }
  std::string command = argv[1], file = argv[2];
  int key = 0;
  if (argc == 4) {
    char* end = nullptr;
    long k = std::strtol(argv[3], &end, 10);
    if (*argv[3] == 0 || *end != 0 || k < 0 || k >= platform::recman::kMaxKeys) {
      std::cerr << "qvdb: KEY must be a key number from 0 to " << platform::recman::kMaxKeys - 1 << "\n";
      return 2;
    }
    key = int(k);
  }
  if ((command != "stat" && command != "dump") || (command == "stat" && argc == 4)) {
    std::cerr << usage;
    return 2;
  }
  platform::DosFs fs(std::filesystem::current_path().string());
  platform::RecordManager rm(fs);
  int status =
      command == "stat" ? qvdb::stat_file(rm, file, std::cout) : qvdb::dump_file(rm, file, key, std::cout);
  if (status != 0) {
    std::cerr << "qvdb: " << file << ": " << qvdb::status_text(status) << " (status " << status << ")\n";
    return 1;
  }
  return 0;
}
