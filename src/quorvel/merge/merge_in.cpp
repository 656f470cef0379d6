// In > Current and In > All: lines of the merge file become copies.
#include <optional>

#include "quorvel/calc/calc.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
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
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

enum class Outcome { kFilled, kBad, kEnd };

// What is wrong with a bad line: a field, or (none) a line too long.
struct BadLine {
  long line_number = 0;
  std::optional<LineError> field;
};

struct LineResult {
  Outcome outcome = Outcome::kEnd;
  BadLine bad;
};

// Reads the next line of the open merge file into `copy`, reporting nothing.
LineResult read_next_line(Quorvel& q, const std::vector<int16_t>& order, CopyBuffer& copy) {
  MergeLine line;
  const LineRead r = read_merge_file_line(q.merge.file.get(), line);
  if (r == LineRead::kEnd) return {};
  ++q.merge.lines_read;
  if (r == LineRead::kTooLong) return {Outcome::kBad, {q.merge.lines_read, std::nullopt}};
  if (std::optional<LineError> e = read_merge_line(line.text, line.ended_by_line_end, q.blanks, order, copy))
    return {Outcome::kBad, {q.merge.lines_read, e}};
  return {Outcome::kFilled, {}};
}

void report_bad_line(Quorvel& q, const BadLine& bad) {
  if (bad.field) {
    report_field_error(q, *bad.field, bad.line_number);
  } else {
    report_long_line(q, bad.line_number);
  }
}

// Reads the next line into `copy`; a bad line is reported.
Outcome next_line_into(Quorvel& q, const std::vector<int16_t>& order, CopyBuffer& copy) {
  const LineResult r = read_next_line(q, order, copy);
  if (r.outcome == Outcome::kBad) report_bad_line(q, r.bad);
  return r.outcome;
}

// Stores the copy buffer as a new copy as Save does: calculations brought up
// to date, stamped now. The insert's status.
int16_t insert_new_copy(Quorvel& q) {
  run_all_calculations(q);
  q.copy.set_stamp(date_stamp(q));
  return db_insert(q, q.index.copies_path);
}

// Every line is read before any is stored; the number of lines, or nothing
// when one is bad.
std::optional<long> check_every_line(Quorvel& q, const std::vector<int16_t>& order, const CopyBuffer& start) {
  long lines = 0;
  for (;;) {
    CopyBuffer scratch = start;
    const Outcome o = next_line_into(q, order, scratch);
    if (o == Outcome::kEnd) return lines;
    if (o == Outcome::kBad) return std::nullopt;
    ++lines;
  }
}

// Stores the `lines` lines of the merge file, read again from its start, as
// new copies in one transaction (the copy limit applied after each): a
// failure part-way (a full disk, a line that changed since it was checked)
// stores none of them. The transaction ends before anything is reported, so
// no message waits for a key while the copies database is held. Esc stops
// the merge and keeps the copies stored before it.
void store_every_line(Quorvel& q, const std::vector<int16_t>& order, const CopyBuffer& start, long lines) {
  if (int16_t st = db_begin_transaction(q); st != 0) {
    show_message(q, msg::kCopyAddFailed, st);
    return;
  }
  q.merge.lines_read = 0;
  LineResult read;
  int16_t insert_status = 0;
  bool failed = false;
  for (long n = 1; n <= lines; ++n) {
    q.copy = start;
    read = read_next_line(q, order, q.copy);
    if (read.outcome != Outcome::kFilled) {
      failed = true;
      break;
    }
    insert_status = insert_new_copy(q);
    if (insert_status != 0) {
      failed = true;
      break;
    }
    apply_copy_limit(q);
    show_progress(q, static_cast<int>(n), static_cast<int>(lines), 1);
    if (key_waiting(q) && read_whole_key(q) == key::kEsc) break;
  }
  if (failed) {
    db_abort_transaction(q);
    if (read.outcome == Outcome::kBad) report_bad_line(q, read.bad);
    if (insert_status != 0) show_message(q, msg::kCopyAddFailed, insert_status);
  } else if (int16_t st = db_end_transaction(q); st != 0) {
    show_message(q, msg::kCopyAddFailed, st);
  }
}

}  // namespace

void merge_in_current(Quorvel& q) {
  const std::vector<int16_t> order = merge_order(q);
  if (q.merge.mode != merge_mode::kImportOne || !q.merge.file) {
    if (!merge_open_for_reading(q, merge_mode::kImportOne)) return;
  }
  q.shell.defaults_mode = false;
  q.shell.locate_mode = false;
  new_copy_from_defaults(q);
  if (next_line_into(q, order, q.copy) == Outcome::kEnd) {
    merge_close(q);
    show_message(q, msg::kNoMoreMergeData);
  }
}

void merge_in_all(Quorvel& q) {
  const std::vector<int16_t> order = merge_order(q);
  if (!merge_open_for_reading(q, merge_mode::kImportAll)) return;
  clear_bottom_line(q);
  q.shell.defaults_mode = false;
  q.shell.locate_mode = false;
  new_copy_from_defaults(q);
  const CopyBuffer start = q.copy;

  const std::optional<long> lines = check_every_line(q, order, start);
  if (lines && std::fseek(q.merge.file.get(), 0, SEEK_SET) == 0) store_every_line(q, order, start, *lines);
  merge_close(q);
  clear_bottom_line(q);
  // The screen shows a new copy, as after Save.
  q.copy = start;
  q.shell.copy_state = 1;
  q.entry.display_only = true;
  run_entry(q);
}

}  // namespace qv
