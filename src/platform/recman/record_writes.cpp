// Insert, Update and Delete: each one SQLite statement and so one
// transaction. Cursors left stepping are settled first and seek again later.
#include <cstring>
#include <vector>

#include "platform/recman/record_manager_impl.h"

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

}  // namespace

int16_t RecordManager::Impl::insert(Handle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  DatabaseFile& f = *h.file;
  const FileDefinition& def = f.def();
  if (!def.has_key(k)) return kInvalidKeyNumber;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  f.settle();
  RecordKeys keys(def, data.data());
  Statement& s = f.insert;
  recman::StatementScope scope(s);
  s.bind(1, std::span<const uint8_t>(data.data(), def.record_length));
  for (size_t i = 0; i < keys.keys.size(); ++i) s.bind(2 + int(i), keys.keys[i]);
  std::vector<int64_t> sequences;
  int64_t rowid = 0;
  int rc = run_returning(s, 1, keys.keys.size(), sequences, &rowid);
  if (rc != SQLITE_ROW) return f.status_of(rc);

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
  // Which keys change decides what the update rewrites; only this program
  // writes the file, so reading first and writing next is safe.
  uint32_t changed = 0;
  {
    Statement& old = f.by_position;
    recman::StatementScope scope(old);
    old.bind(1, c.rowid);
    int rc = old.step();
    if (rc == SQLITE_DONE) return kInvalidPositioning;
    if (rc != SQLITE_ROW) return f.status_of(rc);
    for (size_t i = 0; i < def.keys.size(); ++i) {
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
    for (size_t i = 0; i < keys.keys.size(); ++i) {
      if (changed & (1u << i)) s->bind(3 + int(i), keys.keys[i]);
    }
    rc = run_returning(*s, 0, keys.keys.size(), sequences, nullptr);
  }
  if (rc == SQLITE_DONE) return kInvalidPositioning;
  if (rc != SQLITE_ROW) return f.status_of(rc);

  c.drop_live();
  if (c.logical) {
    c.key_bytes.assign(keys.keys[size_t(c.key)].begin(), keys.keys[size_t(c.key)].end());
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
  Statement& s = f.erase;
  recman::StatementScope scope(s);
  s.bind(1, c.rowid);
  int rc = s.step();
  if (rc != SQLITE_DONE) return f.status_of(rc);
  if (sqlite3_changes(f.db()) == 0) return kInvalidPositioning;
  if (f.record_count) --*f.record_count;
  // The neighbours stay reachable: the logical and physical positions are
  // kept, only the record itself is gone.
  c.drop_live();
  c.current = false;
  return kSuccess;
}

}  // namespace platform
