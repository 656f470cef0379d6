// The server backend's Get, Step, Insert, Update and Delete. Every read is
// one statement that seeks from where the block stands, so it sees what
// other programs committed before it; every write is one transaction.
#include <algorithm>
#include <cstring>

#include "platform/recman/server_state.h"
#include "platform/recman/stored_record.h"

namespace platform::recman {

using namespace recman_status;
using State = ServerRecordManager::State;

namespace {

// The caller gets the record's own bytes, not the compared form that key_of makes. Key positions
// count from 1, so a key at position 5 with length 3 is copied from offsets 4 to 6. A shorter key
// buffer receives only as many bytes as it holds.
void write_key_back(const FileDefinition& def, int k, const uint8_t* record, std::span<uint8_t> key) {
  const KeyDefinition& ks = def.keys[size_t(k)];
  size_t n = std::min<size_t>(ks.length, key.size());
  std::memcpy(key.data(), record + ks.position - 1, n);
}

// The compared bytes of every key of a record.
std::vector<std::vector<uint8_t>> keys_of(const FileDefinition& def, const uint8_t* record) {
  std::vector<std::vector<uint8_t>> keys(def.keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    keys[i].resize(def.keys[i].length);
    def.key_of(int(i), record, keys[i].data());
  }
  return keys;
}

// Needs at least record_length bytes, which insert and update check first; bytes past that length
// are not stored.
std::span<const uint8_t> record_of(std::span<const uint8_t> data, const FileDefinition& def) {
  return stored_record(data.first(def.record_length));
}

// Row 0 of a key row (pos, data, kK, sK, ver) to the caller, standing the
// block on it.
int16_t deliver(ServerHandle& h, const ServerResult& r, int k, std::span<uint8_t> data, std::span<uint8_t> key) {
  const FileDefinition& def = h.file->def;
  std::span<const uint8_t> key_bytes = r.bytes(0, 2);
  // Both checks come before any change to the cursor, so a key of the wrong length or an overlong
  // record answers kIoError and leaves the block where it stood.
  if (key_bytes.size() != def.keys[size_t(k)].length || !load_record(r.bytes(0, 1), def.record_length, data))
    return kIoError;
  write_key_back(def, k, data.data(), key);
  ServerCursor& c = h.cursor;
  c.logical = true;
  c.key = k;
  c.key_bytes.assign(key_bytes.begin(), key_bytes.end());
  c.sequence = r.integer(0, 3);
  c.physical = true;
  c.position = r.integer(0, 0);
  c.current = true;
  c.version = r.integer(0, 4);
  return kSuccess;
}

}  // namespace

// Each operation picks one of the key's statements, and its ORDER BY with LIMIT 1 picks the row.
// Among duplicates, greater-or-equal lands on the first of an equal group and less-or-equal on its
// last. Without a match the cursor keeps its place, as only deliver moves it.
int16_t State::get_keyed(ServerHandle& h, uint16_t op, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  ServerFile& f = *h.file;
  if (!f.def.has_key(k)) return kInvalidKeyNumber;
  if (data.size() < f.def.record_length) return kDataBufferTooShort;
  std::vector<uint8_t> wanted(f.def.keys[size_t(k)].length);
  f.def.search_key(k, key, wanted.data());
  const KeyQueries& q = f.keys[size_t(k)];
  const TableStatement* statement = &q.ge;  // Get Equal and Get Greater or Equal
  bool bound = true;
  switch (op) {
    case recman_op::kGetFirst:
      statement = &q.first, bound = false;
      break;
    case recman_op::kGetLast:
      statement = &q.last, bound = false;
      break;
    case recman_op::kGetGreater:
      statement = &q.gt;
      break;
    case recman_op::kGetLessOrEqual:
      statement = &q.le;
      break;
    default:
      break;
  }
  return reading([&]() -> int16_t {
    ServerParams p;
    if (bound) p.add(std::span<const uint8_t>(wanted));
    ServerResult r;
    if (!conn.run(statement->name, statement->sql, p, r)) return failed();
    if (r.rows() == 0) return op == recman_op::kGetEqual ? kKeyNotFound : kEndOfFile;
    // Get Equal shares its seek with Get Greater or Equal, so the row found may lie past the
    // wanted key. With keys 10 and 20 and 15 wanted, the row is 20: Get Equal answers
    // kKeyNotFound, the other delivers 20.
    if (op == recman_op::kGetEqual) {
      std::span<const uint8_t> found = r.bytes(0, 2);
      if (!std::equal(found.begin(), found.end(), wanted.begin(), wanted.end())) return kKeyNotFound;
    }
    return deliver(h, r, k, data, key);
  });
}

int16_t State::get_adjacent(ServerHandle& h, bool forward, std::span<uint8_t> data, std::span<uint8_t> key) {
  ServerFile& f = *h.file;
  ServerCursor& c = h.cursor;
  // step_next clears logical, so after a Step there is no key order to follow until a Get by key,
  // a direct Get or an Insert sets one.
  if (!c.logical) return kInvalidPositioning;
  if (data.size() < f.def.record_length) return kDataBufferTooShort;
  const int k = c.key;
  return reading([&]() -> int16_t {
    ServerParams p;
    p.add(std::span<const uint8_t>(c.key_bytes));
    // With duplicates the statement compares key and sequence and takes two parameters; on a
    // unique key it takes the key bytes alone. From ("A", 7) the next row can be ("A", 9), and
    // only after that group ("B", 3).
    if (f.def.keys[size_t(k)].duplicates()) p.add(c.sequence);
    ServerResult r;
    const TableStatement& s = forward ? f.keys[size_t(k)].after : f.keys[size_t(k)].before;
    if (!conn.run(s.name, s.sql, p, r)) return failed();
    if (r.rows() == 0) return kEndOfFile;
    return deliver(h, r, k, data, key);
  });
}

int16_t State::get_position(ServerHandle& h, std::span<uint8_t> data) {
  if (!h.cursor.current) return kInvalidPositioning;
  if (data.size() < 4) return kDataBufferTooShort;
  // Four bytes, lowest first, the form get_direct reads back: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) data[size_t(i)] = uint8_t(uint64_t(h.cursor.position) >> (8 * i));
  return kSuccess;
}

int16_t State::get_direct(ServerHandle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  ServerFile& f = *h.file;
  if (!f.def.has_key(k)) return kInvalidKeyNumber;
  if (data.size() < 4 || data.size() < f.def.record_length) return kDataBufferTooShort;
  // Taken out before the request starts, because load_record overwrites these bytes with the
  // record. The local copy also stays intact if reading runs the body a second time.
  int64_t pos = int64_t(data[0]) | int64_t(data[1]) << 8 | int64_t(data[2]) << 16 | int64_t(data[3]) << 24;
  return reading([&]() -> int16_t {
    ServerParams p;
    p.add(pos);
    ServerResult r;
    if (!conn.run(f.at.name, f.at.sql, p, r)) return failed();
    if (r.rows() == 0) return kInvalidRecordAddress;
    // The row holds pos, data, a key and sequence pair for each key, then ver. With two keys, key
    // 1 is at columns 4 and 5 and ver at 6.
    std::span<const uint8_t> key_bytes = r.bytes(0, 2 + 2 * k);
    if (key_bytes.size() != f.def.keys[size_t(k)].length || !load_record(r.bytes(0, 1), f.def.record_length, data))
      return kIoError;
    write_key_back(f.def, k, data.data(), key);
    ServerCursor& c = h.cursor;
    c.logical = true;
    c.key = k;
    c.key_bytes.assign(key_bytes.begin(), key_bytes.end());
    c.sequence = r.integer(0, 3 + 2 * k);
    c.physical = true;
    c.position = pos;
    c.current = true;
    c.version = r.integer(0, 2 + 2 * int(f.def.keys.size()));
    return kSuccess;
  });
}

int16_t State::step_next(ServerHandle& h, std::span<uint8_t> data) {
  ServerFile& f = *h.file;
  ServerCursor& c = h.cursor;
  if (data.size() < f.def.record_length) return kDataBufferTooShort;
  return reading([&]() -> int16_t {
    ServerParams p;
    // Without a physical position the step starts at the lowest position above 0. A deleted
    // record's position is kept, so the step goes on to the next one above it.
    p.add(c.physical ? c.position : int64_t{0});
    ServerResult r;
    if (!conn.run(f.step.name, f.step.sql, p, r)) return failed();
    if (r.rows() == 0) return kEndOfFile;
    if (!load_record(r.bytes(0, 1), f.def.record_length, data)) return kIoError;
    c.logical = false;
    c.physical = true;
    c.position = r.integer(0, 0);
    c.current = true;
    c.version = r.integer(0, 2);
    return kSuccess;
  });
}

int16_t State::insert(ServerHandle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  ServerFile& f = *h.file;
  const FileDefinition& def = f.def;
  if (!def.has_key(k)) return kInvalidKeyNumber;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  const auto keys = keys_of(def, data.data());
  int64_t position = 0;
  int16_t status = writing([&]() -> int16_t {
    ServerParams p;
    p.add(std::span<const uint8_t>(f.name));
    p.add(record_of(data, def));
    for (const auto& kb : keys) p.add(std::span<const uint8_t>(kb));
    ServerResult r;
    if (!conn.run(f.insert.name, f.insert.sql, p, r)) return failed();
    // The statement inserts from the catalog row it updates. If that row is missing, it inserts
    // nothing and returns no position, without an SQL error.
    if (r.rows() != 1) {
      conn.set_message("the file is no longer in the catalog");
      return kIoError;
    }
    position = r.integer(0, 0);
    return kSuccess;
  });
  if (status != kSuccess) return status;
  ServerCursor& c = h.cursor;
  c.logical = true;
  c.key = k;
  c.key_bytes = keys[size_t(k)];
  // The cursor must repeat what the insert SQL stored: the position as sequence on a key with
  // duplicates, 0 on a unique key, and version 1.
  c.sequence = def.keys[size_t(k)].duplicates() ? position : 0;
  c.physical = true;
  c.position = position;
  c.current = true;
  c.version = 1;
  write_key_back(def, k, data.data(), key);
  return kSuccess;
}

int16_t State::update(ServerHandle& h, std::span<uint8_t> data, std::span<uint8_t> key) {
  ServerFile& f = *h.file;
  const FileDefinition& def = f.def;
  ServerCursor& c = h.cursor;
  if (!c.current) return kInvalidPositioning;
  if (data.size() < def.record_length) return kDataBufferTooShort;
  const auto keys = keys_of(def, data.data());
  std::vector<int64_t> sequences(def.keys.size());
  int64_t stored_version = 0;
  int16_t status = writing([&]() -> int16_t {
    ServerParams p;
    p.add(c.position);
    ServerResult old;
    if (!conn.run(f.at_for_update.name, f.at_for_update.sql, p, old)) return failed();
    if (old.rows() == 0) return kInvalidPositioning;
    stored_version = old.integer(0, 2 + 2 * int(def.keys.size()));
    // The row was read FOR UPDATE, so it can't change between this check and the update below. A
    // different version means the record was written after this block read it.
    if (stored_version != c.version) return kRecordChanged;
    bool needs_number = false;
    std::vector<bool> changed(def.keys.size());
    for (size_t i = 0; i < def.keys.size(); ++i) {
      sequences[i] = old.integer(0, 3 + 2 * int(i));
      std::span<const uint8_t> was = old.bytes(0, 2 + 2 * int(i));
      // An unchanged key keeps its sequence, and with it its place among its duplicates.
      if (std::equal(was.begin(), was.end(), keys[i].begin(), keys[i].end())) continue;
      if (!def.keys[i].modifiable()) return kModifiableKeyChanged;
      changed[i] = true;
      needs_number = needs_number || def.keys[i].duplicates();
    }
    if (needs_number) {
      // A record that joins another group goes to its end: a number past
      // every position and sequence given in the file.
      ServerParams n;
      n.add(std::span<const uint8_t>(f.name));
      ServerResult r;
      if (!conn.run(f.next_number.name, f.next_number.sql, n, r)) return failed();
      if (r.rows() != 1) return kIoError;
      for (size_t i = 0; i < def.keys.size(); ++i) {
        // One number serves all changed keys with duplicates. A record at ("A", 3) that moves to
        // "B" and draws 12 becomes ("B", 12).
        if (changed[i] && def.keys[i].duplicates()) sequences[i] = r.integer(0, 0);
      }
    }
    ServerParams u;
    u.add(c.position);
    u.add(record_of(data, def));
    for (size_t i = 0; i < def.keys.size(); ++i) {
      u.add(std::span<const uint8_t>(keys[i]));
      u.add(sequences[i]);
    }
    ServerResult r;
    if (!conn.run(f.update.name, f.update.sql, u, r)) return failed();
    return r.affected() ? kSuccess : kInvalidPositioning;
  });
  if (status != kSuccess) return status;
  // The SQL adds 1 to ver; following it here lets this block update or delete the record again
  // without another read.
  c.version = stored_version + 1;
  if (c.logical) {
    c.key_bytes = keys[size_t(c.key)];
    c.sequence = sequences[size_t(c.key)];
    write_key_back(def, c.key, data.data(), key);
  }
  return kSuccess;
}

int16_t State::erase(ServerHandle& h) {
  ServerFile& f = *h.file;
  ServerCursor& c = h.cursor;
  if (!c.current) return kInvalidPositioning;
  int16_t status = writing([&]() -> int16_t {
    ServerParams p;
    p.add(c.position);
    // Matching position and version in the DELETE itself makes check and delete one statement, so
    // no locking read is needed first.
    p.add(c.version);
    ServerResult r;
    if (!conn.run(f.erase.name, f.erase.sql, p, r)) return failed();
    if (r.affected()) return kSuccess;
    // Nothing deleted: the record is gone, or another version stands there.
    ServerParams q;
    q.add(c.position);
    ServerResult there;
    if (!conn.run(f.at.name, f.at.sql, q, there)) return failed();
    return there.rows() == 0 ? kInvalidPositioning : kRecordChanged;
  });
  if (status != kSuccess) return status;
  // Only current is cleared. Key and position stay, so Get Next and Step go on from the gap, while
  // update, erase and get_position answer kInvalidPositioning.
  c.current = false;
  return kSuccess;
}

}  // namespace platform::recman
