/*
 * Opens the merge file for reading and keeps its handle, mode and line count in q.merge. Any
 * earlier file is closed first, so a failed open leaves the mode off.
 */
#include "quorvel/merge/merge_open.h"

#include "quorvel/merge/merge.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

std::string merge_file_path(const Quorvel& q) { return q.index.copies_path + "A"; }  // NAME.FE -> NAME.FEA

bool merge_open_for_reading(Quorvel& q, int mode) {
  merge_close(q);
  q.merge.file.reset(q.machine.fs().open(merge_file_path(q), "rb"));
  if (!q.merge.file) {
    show_message(q, msg::kMergeFileNotFound);
    return false;
  }
  q.merge.mode = mode;
  q.merge.lines_read = 0;
  return true;
}

void merge_close(Quorvel& q) {
  q.merge.file.reset();
  q.merge.mode = merge_mode::kOff;
}

}  // namespace qv
