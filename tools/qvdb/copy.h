#pragma once
// qvdb copy: record-manager files from one backend to another (SQLite files
// of a data directory to a server schema, and back), each checked after
// copying by its record count and a byte compare of every record.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
class RecordManager;
}

namespace qvdb {

// Every record of a file in position order, with its definition as Create
// takes it.
struct FileImage {
  std::vector<uint8_t> definition;
  std::vector<std::vector<uint8_t>> records;
};

// Reads a whole file (opened read-only); returns the record manager's status.
int read_file_image(platform::RecordManager& rm, const std::string& name, FileImage& out);

// Copies `name` from `from` to `to` (created anew there), then reads it back
// from `to` and compares. A file already at `to` is kept, and the copy
// refused with status 59, unless `replace`. Returns the status of the first
// failing request, or 0; `problem` says what went wrong and where.
constexpr int kFileExists = 59;
int copy_file(platform::RecordManager& from, platform::RecordManager& to, const std::string& name, bool replace,
              std::string& problem, long& records);

// The record-manager files of a data directory on the host: every regular
// file that opens as one, named in capitals.
std::vector<std::string> record_manager_files(platform::RecordManager& rm, const std::string& host_directory);

// The catalog's update file, which stays a file in the data directory.
inline constexpr char kUpdateFile[] = "FORM.UPD";

// Copies every file of `names` (replacing those already at `to` only when
// `replace`); reports each on `out`. Returns 0 when all were copied and
// checked, else 1 (the reasons on `err`).
int copy_files(platform::RecordManager& from, platform::RecordManager& to, const std::vector<std::string>& names,
               bool replace, std::ostream& out, std::ostream& err);

}  // namespace qvdb
