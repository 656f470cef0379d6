// Opening and creating a form's copies database and loading its default copy.
#include <cstdlib>
#include <span>

#include "platform/recman/record_manager.h"
#include "quorvel/entry/copies.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int kEraseDataColumn = 77;

std::span<uint8_t> copy_span(Quorvel& q) { return {q.copy.bytes.data(), q.copy.bytes.size()}; }

// Stat of the open copies database: 0 when its records are copy records, else
// the status to show (the record manager's, or 22 / 2 for a record longer /
// shorter than a copy).
int16_t check_record_length(Quorvel& q) {
  const std::string& path = q.index.copies_path;
  int16_t st = db_stat(q, path);
  if (st != 0) return st;
  const int length = q.copy.bytes[0] | (q.copy.bytes[1] << 8);
  if (length > kCopyRecordSize) return platform::recman_status::kDataBufferTooShort;
  if (length < kCopyRecordSize) return platform::recman_status::kIoError;
  return 0;
}

// Creates the missing database, opens it and inserts the empty default copy.
// A failed creation has shown its own message; the open that follows then
// fails too and the caller reports it with its status.
int16_t create_and_open(Quorvel& q) {
  const std::string& path = q.index.copies_path;
  create_copies_database(q, false);
  int16_t st = db_open(q, path, copy_span(q), -1);
  if (st != 0) return st;
  q.copy.clear();
  q.copy.set_stamp(kDefaultStamp);
  st = db_insert(q, path);
  if (st != 0) show_message(q, msg::kCopyAddFailed, st);
  return st;
}

}  // namespace

long copy_limit(const Quorvel& q) {
  const std::string text = q.index.record.copies_to_keep();
  long limit = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    limit = limit * 10 + (c - '0');
  }
  return limit;
}

int16_t load_default_copy(Quorvel& q) {
  int16_t st = db_get_equal(q, q.index.copies_path, 0, kDefaultStamp);
  if (st != 0) {
    q.copy.clear();
    show_message(q, msg::kNoDefaultCopy, st);
  }
  return st;
}

void new_copy_from_defaults(Quorvel& q) {
  q.shell.copy_state = 1;
  if (load_default_copy(q) == 0) q.copy.bytes[0] = 0;
}

void open_copies(Quorvel& q) {
  const std::string& path = q.index.copies_path;
  if (q.shell.copy_state == 0) {
    int16_t st = db_open(q, path, copy_span(q), -1);
    if (st == platform::recman_status::kFileNotFound) {
      st = create_and_open(q);
    } else if (st == 0) {
      place_unplaced_values(q.blanks);
    }
    if (st == 0) st = check_record_length(q);
    if (st != 0) {
      show_message(q, msg::kCopiesOpenFailed, st);
      db_close(q, path);
      q.shell.copy_state = 0;
      return;
    }
  }
  new_copy_from_defaults(q);
}

int16_t create_copies_database(Quorvel& q, bool ask, CopyPlaces places) {
  if (ask && !ask_yes_no(q, msg::kEraseData, kEraseDataColumn)) return kCopiesNotCreated;

  // The places are worked out on a scratch table: the form's table changes
  // only once the file exists, so a refusal leaves every blank where the
  // stored copies hold its value.
  BlankTable scratch = q.blanks;
  for (int i = 0; i < scratch.blank_count; ++i) show_progress(q, i + 1, scratch.blank_count, 0);
  if (places == CopyPlaces::kAssign) {
    if (assign_data_offsets(scratch) > kCopyRecordSize) {
      show_message(q, msg::kTooManyBlanks);
      return kCopiesNotCreated;
    }
  } else if (!check_layout_values(scratch)) {
    // The places would let values overlap: shown as Use shows such a layout.
    show_message(q, msg::kLayoutOpenFailed, platform::recman_status::kIoError);
    return kCopiesNotCreated;
  }
  std::vector<uint8_t> spec = copies_specification(scratch);

  // The file is replaced: it must not stay open under its old specification.
  const std::string& path = q.index.copies_path;
  if (q.shell.copy_state != 0) {
    db_close(q, path);
    q.shell.copy_state = 0;
  }
  int16_t st = db_create(q, path, spec);
  if (st != 0) {
    show_message(q, msg::kCopiesCreateFailed, st);
    return st;
  }
  q.blanks = scratch;
  return 0;
}

}  // namespace qv
