// A form's files by name, and deleting all of them.
#include "quorvel/designer/form_files.h"

#include <array>

#include "platform/recman/record_manager.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"

namespace qv {

namespace {

constexpr std::array<std::string_view, 5> kDatabaseExtensions = {".FEL", ".FE", ".FEC", ".FEP", kNewLayoutExtension};
constexpr std::string_view kCustomScreenExtension = ".cus";

}  // namespace

// No separator is added, so `dir` must already end with one or with a drive colon: "D:", "INV" and
// ".FE" give "D:INV.FE".
std::string form_file(std::string_view dir, std::string_view name, std::string_view extension) {
  std::string path(dir);
  path += name;
  path += extension;
  return path;
}

int16_t remove_form_files(Quorvel& q, std::string_view dir, std::string_view name) {
  int16_t first_failure = 0;
  for (std::string_view ext : kDatabaseExtensions) {
    const std::string path = form_file(dir, name, ext);
    db_close(q, path);  // a file still open here cannot be deleted
    const int16_t st = db_remove(q, path);
    // A failure does not stop the loop, so the remaining files are still removed; only the first
    // status is kept for the caller.
    if (st != 0 && st != platform::recman_status::kFileNotFound && first_failure == 0) first_failure = st;
  }
  const std::string screen = form_file(dir, name, kCustomScreenExtension);
  // The custom screen is a plain file, not a database, so it goes through the file system; testing
  // for it first keeps a missing one from counting as a failure.
  if (q.machine.fs().exists(screen) && !q.machine.fs().remove(screen) && first_failure == 0) {
    first_failure = platform::recman_status::kIoError;
  }
  return first_failure;
}

}  // namespace qv
