// Out > Current and Out > All: copies written to the merge file.
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/recman/record_manager.h"
#include "quorvel/merge/merge.h"
#include "quorvel/merge/merge_file.h"
#include "quorvel/merge/merge_line.h"
#include "quorvel/merge/merge_open.h"
#include "quorvel/merge/merge_order.h"
#include "quorvel/merge/merge_report.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {


// The copy in the buffer as a line on disk, or nothing (reported) when the
// line would be longer than a reader takes.
std::optional<std::string> copy_line(Quorvel& q, const std::vector<int16_t>& order, long line_number) {
  std::string line;
  write_merge_line(q.blanks, order, q.copy, line);
  if (line.size() > kMaxMergeLine) {
    report_long_line(q, line_number);
    return std::nullopt;
  }
  return disk_line(line, q.merge.cp437_files);
}

bool put_line(std::FILE* f, const std::string& line) { return std::fwrite(line.data(), 1, line.size(), f) == line.size(); }

// The next stored copy along nav_key (the first when `first`), passing over
// the default copy: 0, or the record manager's status.
int16_t read_copy(Quorvel& q, bool first) {
  const std::string& path = q.index.copies_path;
  int16_t st = first ? db_get_first(q, path, q.shell.nav_key) : db_get_next(q, path);
  if (st == 0 && q.copy.holds_default_copy()) st = db_get_next(q, path);
  return st;
}

// Writes every stored copy to `f`; false when it stopped on an error, which
// was reported.
bool write_all_copies(Quorvel& q, std::FILE* f, const std::vector<int16_t>& order) {
  long n = 0;
  int16_t st = read_copy(q, true);
  for (; st == 0; st = read_copy(q, false)) {
    const std::optional<std::string> line = copy_line(q, order, ++n);
    if (!line) return false;
    if (!put_line(f, *line)) {
      report_write_error(q, errno);
      return false;
    }
    if (key_waiting(q) && read_whole_key(q) == key::kEsc) return true;
  }
  if (st != platform::recman_status::kEndOfFile) {
    show_message(q, msg::kNoCopies, st);
    return false;
  }
  return true;
}

}  // namespace

void merge_out_current(Quorvel& q) {
  merge_close(q);
  const std::vector<int16_t> order = merge_order(q);
  const std::optional<std::string> line = copy_line(q, order, 1);
  if (!line) return;
  std::unique_ptr<std::FILE, MergeFileCloser> f(q.machine.fs().open(merge_file_path(q), "ab"));
  if (!f) {
    report_write_error(q, errno);
    return;
  }
  bool ok = put_line(f.get(), *line) && std::fflush(f.get()) == 0;
  const int error = errno;
  ok = std::fclose(f.release()) == 0 && ok;
  if (!ok) report_write_error(q, error != 0 ? error : errno);
}

void merge_out_all(Quorvel& q) {
  merge_close(q);
  const std::vector<int16_t> order = merge_order(q);
  const std::string path = merge_file_path(q);
  // The old file stays whole until the new one is complete.
  const std::string temporary = path + ".tmp";
  platform::DosFs& fs = q.machine.fs();
  std::unique_ptr<std::FILE, MergeFileCloser> f(fs.open(temporary, "wb"));
  if (!f) {
    report_write_error(q, errno);
    return;
  }
  // The operator's copy and its place in the copies database come back after.
  const CopyBuffer operators_copy = q.copy;
  const DbPlace place = db_note_place(q, q.index.copies_path);

  bool ok = write_all_copies(q, f.get(), order);
  if (ok && std::fflush(f.get()) != 0) {
    report_write_error(q, errno);
    ok = false;
  }
  if (std::fclose(f.release()) != 0 && ok) {
    report_write_error(q, errno);
    ok = false;
  }
  if (ok && !fs.rename(temporary, path)) {
    report_write_error(q, errno);
    ok = false;
  }
  if (!ok) fs.remove(temporary);

  if (place.held) db_return_to_place(q, q.index.copies_path, place);
  q.copy = operators_copy;
}

}  // namespace qv
