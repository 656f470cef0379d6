// The source form's copies taken into a copied form's new copies database,
// byte for byte and in the source's physical order.
#include "platform/recman/record_manager.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/designer/form_files.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kQuestionColumn = 42;
constexpr int kRecordsOnly = -2;  // the source is only read

bool is_default_copy(const Quorvel& q) { return q.copy.stamp() == kDefaultStamp; }

}  // namespace

DataCopy copy_form_data(Quorvel& q) {
  if (!ask_yes_no(q, msg::kCopyDataAlso, kQuestionColumn)) return DataCopy::kNotCopied;
  const LayoutSaveState& s = q.layout_save;
  const std::string source = form_file(s.source_dir, s.source_form, ".fe");
  const std::string& target = q.index.copies_path;
  std::span<uint8_t> buffer(q.copy.bytes.data(), q.copy.bytes.size());
  int16_t st = db_open(q, source, buffer, kRecordsOnly);
  if (st != 0) {
    show_message(q, msg::kCopiesOpenFailed, st);
    db_close(q, source);
    return DataCopy::kNotCopied;
  }
  st = db_open(q, target, buffer, 0);
  if (st != 0) {
    // The new form has lost its copies database: the copy cannot go on.
    show_message(q, msg::kCopiesOpenFailed, st);
    db_close(q, source);
    return DataCopy::kFailed;
  }
  clear_bottom_line(q);
  bool default_copied = false;
  int n = 0;
  int16_t failed_insert = 0;
  for (st = db_step_next(q, source); st == 0; st = db_step_next(q, source)) {
    const bool is_default = is_default_copy(q);
    failed_insert = db_insert(q, target, buffer);
    if (failed_insert != 0) break;
    default_copied = default_copied || is_default;
    show_progress(q, ++n, 0, 1);
  }
  db_close(q, source);
  clear_bottom_line(q);
  if (failed_insert != 0) {
    show_message(q, msg::kCopyAddFailed, failed_insert);
    return DataCopy::kFailed;
  }
  if (st != platform::recman_status::kEndOfFile) {
    show_message(q, msg::kCopiesOpenFailed, st);
    return DataCopy::kFailed;
  }
  return default_copied ? DataCopy::kCopiedWithDefault : DataCopy::kCopiedNoDefault;
}

}  // namespace qv
