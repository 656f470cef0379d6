// Insert, Update and Delete: each one transaction, committed before the
// request returns (the reads since the last write come before it in the
// same transaction). Cursors left stepping are settled first and seek again
// later.
#include <algorithm>
#include <cstring>
#include <functional>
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

// The sequence of each key in `which` (bit K) for the record's new key
// values: 0 on unique keys, the next on the key on keys with duplicates.
int16_t next_sequences(DatabaseFile& f, uint32_t which, std::vector<int64_t>& sequences) {
  if (int16_t status = f.load_last_sequences(); status != kSuccess) return status;
  sequences.assign(f.def().keys.size(), 0);
  for (size_t i = 0; i < sequences.size(); ++i) {
    if ((which & (1u << i)) && f.def().keys[i].duplicates()) sequences[i] = ++(*f.last_sequence)[i];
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

// Runs a write statement to its end and commits it, or undoes it. 0 or the
// status to return; `none` when the statement changed no row. `before_commit`
// (an SQLite result) adds to the same transaction.
int16_t write_and_commit(DatabaseFile& f, Statement& s, int16_t none,
                         const std::function<int()>& before_commit = {}) {
  int rc;
  {
    recman::StatementScope scope(s);
    rc = s.step();
  }
  if (rc == SQLITE_DONE && sqlite3_changes(f.db()) == 0) {
    f.rollback();
    return none;
  }
  if (rc == SQLITE_DONE && before_commit) rc = before_commit() == SQLITE_OK ? SQLITE_DONE : SQLITE_ERROR;
  if (rc == SQLITE_DONE) rc = f.commit();  // a failed commit is rolled back already
  else f.rollback();
  if (rc == SQLITE_OK) {
    ++f.writes;
    return kSuccess;
  }
  return f.status_of(rc);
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
  if (int16_t status = next_sequences(f, ~0u, sequences); status != kSuccess) return status;
  const int64_t position = *f.last_position + 1;
  Statement& s = f.insert;
  s.bind(1, position);
  s.bind(2, std::span<const uint8_t>(data.data(), def.record_length));
  bind_keys(s, keys, sequences, ~0u);
  if (int16_t status = write_and_commit(f, s, kIoError); status != kSuccess) return status;

  f.last_position = position;
  if (f.record_count) ++*f.record_count;
  h.cursor.drop_live();
  h.cursor.stand_on(k, keys.keys[size_t(k)], sequences[size_t(k)], position);
  h.cursor.see_keys(def, data.data(), f.writes);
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
  // Which keys change decides what the update rewrites: the keys of the
  // record as this block last read or wrote it when no write has come since,
  // else as stored, read in the transaction that the update commits.
  uint32_t changed = 0;
  std::vector<int64_t> old_sequences(def.keys.size());
  auto compare = [&](size_t i, std::span<const uint8_t> was) -> int16_t {
    if (was.size() == keys.keys[i].size() && std::memcmp(was.data(), keys.keys[i].data(), was.size()) == 0)
      return kSuccess;
    if (!def.keys[i].modifiable()) return kModifiableKeyChanged;
    changed |= 1u << i;
    return kSuccess;
  };
  if (c.keys_seen_at == f.writes && c.keys_seen.size() == keys.bytes.size()) {
    for (size_t i = 0, off = 0; i < def.keys.size(); off += def.keys[i].length, ++i) {
      if (int16_t status = compare(i, {c.keys_seen.data() + off, def.keys[i].length}); status != kSuccess)
        return status;
    }
    if (c.logical) old_sequences[size_t(c.key)] = c.sequence;
  } else {
    Statement& old = f.by_position;
    recman::StatementScope scope(old);
    old.bind(1, c.rowid);
    int rc = old.step();
    if (rc == SQLITE_DONE) return kInvalidPositioning;
    if (rc != SQLITE_ROW) return f.status_of(rc);
    for (size_t i = 0; i < def.keys.size(); ++i) {
      old_sequences[i] = old.integer(3 + 2 * int(i));
      if (int16_t status = compare(i, old.blob(2 + 2 * int(i))); status != kSuccess) return status;
    }
  }
  std::vector<int64_t> sequences;
  if (int16_t status = next_sequences(f, changed, sequences); status != kSuccess) return status;
  for (size_t i = 0; i < sequences.size(); ++i) {
    if (!(changed & (1u << i))) sequences[i] = old_sequences[i];
  }
  Statement* s = f.update_for(changed);
  if (!s) return kIoError;
  s->bind(1, std::span<const uint8_t>(data.data(), def.record_length));
  s->bind(2, c.rowid);
  bind_keys(*s, keys, sequences, changed);
  if (int16_t status = write_and_commit(f, *s, kInvalidPositioning); status != kSuccess) return status;

  c.drop_live();
  c.see_keys(def, data.data(), f.writes);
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
  // When the record at the last position given goes, the file keeps that
  // position in its header, in the same transaction: no later record is
  // given a position that once named another. Positions are given in rising
  // order, so a record below it can only be the highest left after the one
  // at it went, and the header already holds it then.
  std::function<int()> keep_last_position;
  if (c.rowid == *f.last_position) {
    keep_last_position = [&f] {
      const std::string keep = "PRAGMA user_version = " + std::to_string(int32_t(uint32_t(*f.last_position)));
      return sqlite3_exec(f.db(), keep.c_str(), nullptr, nullptr, nullptr);
    };
  }
  Statement& s = f.erase;
  s.bind(1, c.rowid);
  if (int16_t status = write_and_commit(f, s, kInvalidPositioning, keep_last_position); status != kSuccess)
    return status;
  if (f.record_count) --*f.record_count;
  // The neighbours stay reachable: the logical and physical positions are
  // kept, only the record itself is gone.
  c.drop_live();
  c.current = false;
  return kSuccess;
}

}  // namespace platform
