// Insert, Update and Delete: each one transaction, committed before the
// request returns (the reads since the last write come before it in the
// same transaction). Cursors left stepping are settled first and seek again
// later.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/recman/record_manager_impl.h"
#include "platform/recman/schema.h"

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

// Runs a write statement that returns one row of sequence numbers starting
// at column `first`, to completion (the commit happens on the last step).
int run_returning(Statement& s, int first, size_t count, std::vector<int64_t>& sequences, int64_t* rowid) {
  int rc = s.step();
  if (rc != SQLITE_ROW) return rc;
  if (rowid) *rowid = s.integer(0);
  sequences.resize(count);
  for (size_t i = 0; i < count; ++i) sequences[i] = s.integer(first + int(i));
  rc = s.step();
  return rc == SQLITE_DONE ? SQLITE_ROW : rc;
}

// Binds the bytes and the sequence floor of each key in `which` (bit K).
void bind_keys(Statement& s, const DatabaseFile& f, const RecordKeys& keys, uint32_t which) {
  for (size_t i = 0; i < keys.keys.size(); ++i) {
    if (!(which & (1u << i))) continue;
    s.bind(recman::key_bytes_param(int(i)), keys.keys[i]);
    if (f.def().keys[i].duplicates()) s.bind(recman::sequence_floor_param(int(i)), f.sequence_floor[i]);
  }
}

// The sequences a record had leave their keys: later arrivals go past them.
void raise_floors(DatabaseFile& f, const std::vector<int64_t>& sequences, uint32_t which) {
  for (size_t i = 0; i < sequences.size(); ++i) {
    if (which & (1u << i)) f.sequence_floor[i] = std::max(f.sequence_floor[i], sequences[i]);
  }
}

// Ends a write whose statement gave `rc` (SQLITE_ROW: done): commits it, or
// undoes it. 0 or the status to return.
int16_t finish_write(DatabaseFile& f, int rc) {
  if (rc == SQLITE_ROW) rc = f.commit();
  if (rc == SQLITE_OK) return kSuccess;
  f.rollback();
  return rc == SQLITE_DONE ? kInvalidPositioning : f.status_of(rc);
}

}  // namespace

int16_t RecordManager::Impl::insert(Handle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  DatabaseFile& f = *h.file;
  const FileDefinition& def = f.def();
  if (!def.has_key(k)) return kInvalidKeyNumber;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  f.settle();
  if (int16_t status = f.load_last_position(); status != kSuccess) return status;
  RecordKeys keys(def, data.data());
  std::vector<int64_t> sequences;
  int64_t rowid = 0;
  int rc;
  {
    Statement& s = f.insert;
    recman::StatementScope scope(s);
    s.bind(1, *f.last_position + 1);
    s.bind(2, std::span<const uint8_t>(data.data(), def.record_length));
    bind_keys(s, f, keys, ~0u);
    rc = run_returning(s, 1, keys.keys.size(), sequences, &rowid);
  }
  if (int16_t status = finish_write(f, rc); status != kSuccess) return status;

  f.last_position = rowid;
  if (f.record_count) ++*f.record_count;
  h.cursor.drop_live();
  h.cursor.stand_on(k, keys.keys[size_t(k)], sequences[size_t(k)], rowid);
  recman::write_key_back(def, k, data.data(), key);
  return kSuccess;
}

int16_t RecordManager::Impl::update(Handle& h, std::span<uint8_t> data, std::span<uint8_t> key) {
  DatabaseFile& f = *h.file;
  const FileDefinition& def = f.def();
  Cursor& c = h.cursor;
  if (!c.current) return kInvalidPositioning;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  f.settle();
  RecordKeys keys(def, data.data());
  // Which keys change decides what the update rewrites: read in the
  // transaction that the update commits.
  uint32_t changed = 0;
  std::vector<int64_t> old_sequences(def.keys.size());
  {
    Statement& old = f.by_position;
    recman::StatementScope scope(old);
    old.bind(1, c.rowid);
    int rc = old.step();
    if (rc == SQLITE_DONE) return kInvalidPositioning;
    if (rc != SQLITE_ROW) return f.status_of(rc);
    for (size_t i = 0; i < def.keys.size(); ++i) {
      old_sequences[i] = old.integer(3 + 2 * int(i));
      std::span<const uint8_t> was = old.blob(2 + 2 * int(i));
      if (was.size() == keys.keys[i].size() && std::memcmp(was.data(), keys.keys[i].data(), was.size()) == 0)
        continue;
      if (!def.keys[i].modifiable()) return kModifiableKeyChanged;
      changed |= 1u << i;
    }
  }
  Statement* s = f.update_for(changed);
  if (!s) return kIoError;
  std::vector<int64_t> sequences;
  int rc;
  {
    recman::StatementScope scope(*s);
    s->bind(1, std::span<const uint8_t>(data.data(), def.record_length));
    s->bind(2, c.rowid);
    bind_keys(*s, f, keys, changed);
    rc = run_returning(*s, 0, keys.keys.size(), sequences, nullptr);
  }
  if (int16_t status = finish_write(f, rc); status != kSuccess) return status;
  raise_floors(f, old_sequences, changed);

  c.drop_live();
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
  f.settle();
  if (int16_t status = f.load_last_position(); status != kSuccess) return status;
  // When the record at the highest position goes, the file keeps the last
  // position given in its header, in the same transaction: no later record
  // is given a position that once named another.
  bool newest = false;
  {
    Statement& q = f.last_position_query;
    recman::StatementScope scope(q);
    int rc = q.step();
    if (rc != SQLITE_ROW) return f.status_of(rc);
    newest = q.integer(0) == c.rowid;
  }
  std::vector<int64_t> sequences;
  int rc;
  {
    Statement& s = f.erase;
    recman::StatementScope scope(s);
    s.bind(1, c.rowid);
    rc = run_returning(s, 0, f.def().keys.size(), sequences, nullptr);
  }
  if (rc == SQLITE_ROW && newest) {
    const std::string keep = "PRAGMA user_version = " + std::to_string(int32_t(uint32_t(*f.last_position)));
    if (int e = sqlite3_exec(f.db(), keep.c_str(), nullptr, nullptr, nullptr); e != SQLITE_OK) rc = e;
  }
  if (int16_t status = finish_write(f, rc); status != kSuccess) return status;
  raise_floors(f, sequences, ~0u);
  if (f.record_count) --*f.record_count;
  // The neighbours stay reachable: the logical and physical positions are
  // kept, only the record itself is gone.
  c.drop_live();
  c.current = false;
  return kSuccess;
}

}  // namespace platform
