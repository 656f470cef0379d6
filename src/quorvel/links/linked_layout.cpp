/*
 * Loads the layout a link leads to and keeps the last one in q.links. A call compares path and
 * file identity with the kept ones and reads the database only when they differ or no layout is
 * held. A layout read is numbered, given value places and checked before it is handed out.
 */
#include "quorvel/links/linked_layout.h"

#include <sys/stat.h>

#include "quorvel/layout/layout_values.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"

namespace qv {

namespace {

constexpr int16_t kReadOnly = -2;

void note_file(const std::string& host_path, int64_t* into) {
  struct stat st {};
  // A file that cannot be examined leaves its four numbers at 0, so its later appearance changes
  // the identity.
  if (::stat(host_path.c_str(), &st) != 0) return;
  into[0] = static_cast<int64_t>(st.st_dev);
  into[1] = static_cast<int64_t>(st.st_ino);
  into[2] = static_cast<int64_t>(st.st_size);
  into[3] = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

LayoutFileIdentity identity_of(const Quorvel& q, const std::string& layout_path) {
  LayoutFileIdentity id{};
  if (const auto host = q.machine.fs().host_path(layout_path)) {
    note_file(*host, id.data());
    // A change may sit in the write-ahead log while the main file stays the same.
    note_file(*host + "-wal", id.data() + 4);
  }
  return id;
}

std::shared_ptr<BlankTable> read_layout(Quorvel& q, const std::string& layout_path) {
  auto table = std::make_shared<BlankTable>();
  records::BlankRecord record;
  // A failed open still holds its slot of the file table: it is given back.
  if (db_open(q, layout_path, record.bytes, kReadOnly) != 0) {
    db_close(q, layout_path);
    return nullptr;
  }

  int count = 0;
  int16_t st = db_get_first(q, layout_path, 0);
  if (st == 0 && record.is_layout_header()) st = db_get_next(q, layout_path);
  // Stops at 599 blanks, which leaves the last slot for the end marker.
  while (st == 0 && count < kMaxBlanks) {
    (*table)[count++] = record;
    st = db_get_next(q, layout_path);
  }
  db_close(q, layout_path);
  if (st != 0 && st != platform::recman_status::kEndOfFile) return nullptr;

  table->blank_count = static_cast<int16_t>(count);
  // The marker comes first because the steps below walk the table up to it. Placing precedes
  // checking, as an offset of 0 would be refused.
  set_end_marker(*table);
  number_key_blanks(*table);
  place_unplaced_values(*table);
  if (!check_layout_values(*table)) return nullptr;
  return table;
}

}  // namespace

std::shared_ptr<const BlankTable> linked_layout(Quorvel& q, const std::string& layout_path) {
  LinkState& kept = q.links;
  // Taken before reading, so a change made during the read shows up as a new identity on the next
  // call.
  const LayoutFileIdentity identity = identity_of(q, layout_path);
  if (kept.layout && kept.layout_path == layout_path && kept.identity == identity) return kept.layout;
  kept.layout = read_layout(q, layout_path);
  kept.layout_path = layout_path;
  kept.identity = identity;
  return kept.layout;
}

}  // namespace qv
