// Insert, Update and Delete: each one transaction holding SQLite's write
// lock, committed before the request returns. Cursors left stepping are
// settled first and seek again later. Update and Delete go ahead only while
// the stored record is the version the block read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/recman/record_manager_impl.h"
#include "platform/recman/schema.h"
#include "platform/recman/stored_record.h"

namespace platform {

using namespace recman_status;
using recman::Cursor;
using recman::DatabaseFile;
using recman::FileDefinition;
using recman::Handle;
using recman::Statement;

namespace {

// The compared bytes of every key of a record, one after the other.
struct RecordKeys {
  RecordKeys(const FileDefinition& def, const uint8_t* record) {
    size_t total = 0;
    for (const auto& k : def.keys) total += k.length;
    bytes.resize(total);
    size_t off = 0;
    for (size_t i = 0; i < def.keys.size(); ++i) {
      def.key_of(int(i), record, bytes.data() + off);
      keys.emplace_back(bytes.data() + off, def.keys[i].length);
      off += def.keys[i].length;
    }
  }
  std::vector<uint8_t> bytes;
  std::vector<std::span<const uint8_t>> keys;
};

// The sequence of each key in `which` (bit K) for the record's new key
// values: 0 on unique keys, the next in its group on keys with duplicates.
int16_t next_sequences(DatabaseFile& f, const RecordKeys& keys, uint32_t which, std::vector<int64_t>& sequences) {
  sequences.assign(f.def().keys.size(), 0);
  for (size_t i = 0; i < sequences.size(); ++i) {
    if (!(which & (1u << i)) || !f.def().keys[i].duplicates()) continue;
    if (int16_t status = f.next_sequence(int(i), keys.keys[i], sequences[i]); status != kSuccess) return status;
  }
  return kSuccess;
}

// Binds the bytes and the sequence of each key in `which` (bit K).
void bind_keys(Statement& s, const RecordKeys& keys, const std::vector<int64_t>& sequences, uint32_t which) {
  for (size_t i = 0; i < keys.keys.size(); ++i) {
    if (!(which & (1u << i))) continue;
    s.bind(recman::key_bytes_param(int(i)), keys.keys[i]);
    s.bind(recman::sequence_param(int(i)), sequences[i]);
  }
}

// One write: begun holding SQLite's write lock, so what it reads first
// (the last position, the stored version) is what it writes against;
// rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(DatabaseFile& f) : f_(f) {
    f.settle();
    status_ = f.begin_write();
  }
  ~WriteTransaction() {
    if (!done_) f_.rollback();
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  int16_t status() const { return status_; }
  // Runs a write statement to its end: 0, `none` when it changed no row,
  // or the status of its failure.
  int16_t run(Statement& s, int16_t none) {
    int rc;
    {
      recman::StatementScope scope(s);
      rc = s.step();
    }
    if (rc != SQLITE_DONE) return f_.status_of(rc);
    return sqlite3_changes(f_.db()) == 0 ? none : kSuccess;
  }
  // `last_position_given`: the position an insert gave.
  int16_t commit(std::optional<int64_t> last_position_given = std::nullopt) {
    done_ = true;
    int rc = f_.commit();  // a failed commit is rolled back already
    if (rc != SQLITE_OK) return f_.status_of(rc);
    ++f_.writes;
    f_.wrote(last_position_given);
    return kSuccess;
  }

 private:
  DatabaseFile& f_;
  int16_t status_;
  bool done_ = false;
};

// Whether the stored version, read inside the write, is still the one the
// block read: 0, else 80.
int16_t check_version(const Cursor& c, int64_t stored) {
  return stored == c.version ? kSuccess : kRecordChanged;
}

}  // namespace

int16_t RecordManager::Impl::insert(Handle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  DatabaseFile& f = *h.file;
  const FileDefinition& def = f.def();
  if (!def.has_key(k)) return kInvalidKeyNumber;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  WriteTransaction write(f);
  if (write.status() != kSuccess) return write.status();
  int64_t last = 0;
  if (int16_t status = f.last_position(last); status != kSuccess) return status;
  RecordKeys keys(def, data.data());
  std::vector<int64_t> sequences;
  if (int16_t status = next_sequences(f, keys, ~0u, sequences); status != kSuccess) return status;
  const int64_t position = last + 1;
  Statement& s = f.insert;
  s.bind(1, position);
  s.bind(2, recman::stored_record(std::span<const uint8_t>(data.data(), def.record_length)));
  bind_keys(s, keys, sequences, ~0u);
  if (int16_t status = write.run(s, kIoError); status != kSuccess) return status;
  if (int16_t status = write.commit(position); status != kSuccess) return status;

  if (f.record_count) ++*f.record_count;
  h.cursor.drop_live();
  h.cursor.stand_on(k, keys.keys[size_t(k)], sequences[size_t(k)], position);
  h.cursor.version = 1;
  recman::write_key_back(def, k, data.data(), key);
  return kSuccess;
}

int16_t RecordManager::Impl::update(Handle& h, std::span<uint8_t> data, std::span<uint8_t> key) {
  DatabaseFile& f = *h.file;
  const FileDefinition& def = f.def();
  Cursor& c = h.cursor;
  if (!c.current) return kInvalidPositioning;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  WriteTransaction write(f);
  if (write.status() != kSuccess) return write.status();
  RecordKeys keys(def, data.data());
  // The record as stored, read under the write lock: still the version this
  // block read, and its keys decide what the update rewrites.
  uint32_t changed = 0;
  std::vector<int64_t> old_sequences(def.keys.size());
  int64_t stored_version = 0;
  {
    Statement& old = f.by_position;
    recman::StatementScope scope(old);
    old.bind(1, c.rowid);
    int rc = old.step();
    if (rc == SQLITE_DONE) return kInvalidPositioning;
    if (rc != SQLITE_ROW) return f.status_of(rc);
    stored_version = old.integer(2 + 2 * int(def.keys.size()));
    if (int16_t status = check_version(c, stored_version); status != kSuccess) return status;
    for (size_t i = 0; i < def.keys.size(); ++i) {
      old_sequences[i] = old.integer(3 + 2 * int(i));
      std::span<const uint8_t> was = old.blob(2 + 2 * int(i));
      if (was.size() == keys.keys[i].size() && std::memcmp(was.data(), keys.keys[i].data(), was.size()) == 0)
        continue;
      if (!def.keys[i].modifiable()) return kModifiableKeyChanged;
      changed |= 1u << i;
    }
  }
  std::vector<int64_t> sequences;
  if (int16_t status = next_sequences(f, keys, changed, sequences); status != kSuccess) return status;
  for (size_t i = 0; i < sequences.size(); ++i) {
    if (!(changed & (1u << i))) sequences[i] = old_sequences[i];
  }
  Statement* s = f.update_for(changed);
  if (!s) return kIoError;
  s->bind(1, recman::stored_record(std::span<const uint8_t>(data.data(), def.record_length)));
  s->bind(2, c.rowid);
  bind_keys(*s, keys, sequences, changed);
  if (int16_t status = write.run(*s, kInvalidPositioning); status != kSuccess) return status;
  if (int16_t status = write.commit(); status != kSuccess) return status;

  c.drop_live();
  c.version = stored_version + 1;
  if (c.logical) {
    c.set_key_bytes(keys.keys[size_t(c.key)]);
    c.sequence = sequences[size_t(c.key)];
    recman::write_key_back(def, c.key, data.data(), key);
  }
  return kSuccess;
}

int16_t RecordManager::Impl::erase(Handle& h) {
  DatabaseFile& f = *h.file;
  Cursor& c = h.cursor;
  if (!c.current) return kInvalidPositioning;
  WriteTransaction write(f);
  if (write.status() != kSuccess) return write.status();
  {
    Statement& stored = f.version_at;
    recman::StatementScope scope(stored);
    stored.bind(1, c.rowid);
    int rc = stored.step();
    if (rc == SQLITE_DONE) return kInvalidPositioning;
    if (rc != SQLITE_ROW) return f.status_of(rc);
    if (int16_t status = check_version(c, stored.integer(0)); status != kSuccess) return status;
  }
  int64_t last = 0;
  if (int16_t status = f.last_position(last); status != kSuccess) return status;
  Statement& s = f.erase;
  s.bind(1, c.rowid);
  if (int16_t status = write.run(s, kInvalidPositioning); status != kSuccess) return status;
  // When the record at the last position given goes, the file keeps that
  // position in its header, in the same transaction: no later record is
  // given a position that once named another. Positions are given in rising
  // order, so a record below it can only be the highest left after the one
  // at it went, and the header already holds it then.
  if (c.rowid == last) {
    const std::string keep = "PRAGMA user_version = " + std::to_string(int32_t(uint32_t(last)));
    int rc = sqlite3_exec(f.db(), keep.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return f.status_of(rc);
  }
  if (int16_t status = write.commit(); status != kSuccess) return status;
  if (f.record_count) --*f.record_count;
  // The neighbours stay reachable: the logical and physical positions are
  // kept, only the record itself is gone.
  c.drop_live();
  c.current = false;
  return kSuccess;
}

}  // namespace platform
