// The Get and Step operations: reading records by key or in physical order
// and moving the handle's position.
#include <cstring>

#include "platform/recman/record_manager_impl.h"
#include "platform/recman/stored_record.h"

namespace platform {

using namespace recman_status;
using recman::Cursor;
using recman::DatabaseFile;
using recman::Handle;
using recman::Statement;

namespace {

using Walk = Cursor::Walk;

// `s` stands on a row of key `k` (pos, data, kK, sK, ver): hand it to the caller
// and stand the handle on it, leaving `s` stepping for the next move.
int16_t deliver(Handle& h, Statement& s, int k, Walk walk, std::span<uint8_t> data, std::span<uint8_t> key) {
  DatabaseFile& f = *h.file;
  std::span<const uint8_t> record = s.blob(1);
  std::span<const uint8_t> key_bytes = s.blob(2);
  // A key column of the wrong length or a record that does not load is an I/O error. It is caught
  // before the handle is moved, and the statement is not left stepping on the bad row.
  if (key_bytes.size() != f.def().keys[size_t(k)].length || !recman::load_record(record, f.def().record_length, data)) {
    s.reset();
    h.cursor.drop_live();
    return kIoError;
  }
  recman::write_key_back(f.def(), k, data.data(), key);
  Cursor& c = h.cursor;
  // A scan goes on stepping the statement it stands on, registered already.
  if (c.live != &s || c.live_generation != s.generation()) f.keep_stepping(s);
  c.stand_on(k, key_bytes, s.integer(3), s.integer(0));
  c.version = s.integer(4);
  c.live = &s;
  // The generation is kept beside the statement: the test above skips registering again only when
  // both still match.
  c.live_generation = s.generation();
  c.walk = walk;
  return kSuccess;
}

// Steps `s` (reset and bound already by the caller, or left stepping) and
// delivers its row; `none` is the status when it has no more rows. The
// position stays where it was when nothing is found.
int16_t step_and_deliver(Handle& h, Statement& s, int k, Walk walk, std::span<uint8_t> data,
                         std::span<uint8_t> key, int16_t none) {
  int rc = s.step();
  if (rc == SQLITE_ROW) return deliver(h, s, k, walk, data, key);
  // No row or an error ends the read here. The handle's live scan is dropped only if it was this
  // very statement, so a search that finds nothing through another statement leaves the scan in
  // progress able to go on.
  s.reset();
  if (h.cursor.live == &s) h.cursor.drop_live();
  return rc == SQLITE_DONE ? none : h.file->status_of(rc);
}

}  // namespace

int16_t RecordManager::Impl::get_keyed(Handle& h, uint16_t op, std::span<uint8_t> data,
                                       std::span<uint8_t> key, int k) {
  DatabaseFile& f = *h.file;
  if (!f.def().has_key(k)) return kInvalidKeyNumber;
  if (data.size() < f.def().record_length) return kDataBufferTooShort;
  recman::KeyStatements& ks = f.key(k);
  uint8_t search[recman::kMaxKeyLength];
  size_t length = f.def().keys[size_t(k)].length;
  f.def().search_key(k, key, search);
  std::span<const uint8_t> wanted(search, length);

  // Each case resets its statement before binding, because SQLite refuses to bind one that is
  // still stepping. The walk named must match the statement's ORDER BY: after a Less Or Equal, Get
  // Previous can step the same statement on, while Get Next has to seek anew.
  switch (op) {
    case recman_op::kGetFirst:
      ks.first.reset();
      return step_and_deliver(h, ks.first, k, Walk::kForward, data, key, kEndOfFile);
    case recman_op::kGetLast:
      ks.last.reset();
      return step_and_deliver(h, ks.last, k, Walk::kBackward, data, key, kEndOfFile);
    case recman_op::kGetGreater:
      ks.gt.reset();
      ks.gt.bind(1, wanted);
      return step_and_deliver(h, ks.gt, k, Walk::kForward, data, key, kEndOfFile);
    case recman_op::kGetGreaterOrEqual:
      ks.ge.reset();
      ks.ge.bind(1, wanted);
      return step_and_deliver(h, ks.ge, k, Walk::kForward, data, key, kEndOfFile);
    case recman_op::kGetLessOrEqual:
      ks.le.reset();
      ks.le.bind(1, wanted);
      return step_and_deliver(h, ks.le, k, Walk::kBackward, data, key, kEndOfFile);
    default:
      break;
  }
  // Get Equal: the first record at or after the key must carry it.
  ks.ge.reset();
  ks.ge.bind(1, wanted);
  int rc = ks.ge.step();
  if (rc == SQLITE_ROW) {
    std::span<const uint8_t> found = ks.ge.blob(2);
    // With keys 10 and 20 stored, a search for 15 lands on 20; the bytes differ, so it counts as
    // no row and gives kKeyNotFound. On a match the statement is already placed for Get Next.
    if (found.size() == length && std::memcmp(found.data(), search, length) == 0)
      return deliver(h, ks.ge, k, Walk::kForward, data, key);
    rc = SQLITE_DONE;
  }
  ks.ge.reset();
  if (h.cursor.live == &ks.ge) h.cursor.drop_live();
  return rc == SQLITE_DONE ? kKeyNotFound : f.status_of(rc);
}

int16_t RecordManager::Impl::get_adjacent(Handle& h, bool forward, std::span<uint8_t> data,
                                          std::span<uint8_t> key) {
  DatabaseFile& f = *h.file;
  Cursor& c = h.cursor;
  if (!c.logical) return kInvalidPositioning;
  if (data.size() < f.def().record_length) return kDataBufferTooShort;
  Walk walk = forward ? Walk::kForward : Walk::kBackward;
  // A scan already going this way needs one more step and no new search.
  if (c.live_for(walk)) return step_and_deliver(h, *c.live, c.key, walk, data, key, kEndOfFile);
  recman::KeyStatements& ks = f.key(c.key);
  Statement& s = forward ? ks.after : ks.before;
  // Otherwise seek from the remembered key and sequence. The pair places the handle among
  // duplicates: standing on sequence 2 of a key, forward finds sequence 3 of it before any higher
  // key. The record itself need not exist any more, so this works after a Delete.
  s.reset();
  s.bind(1, c.key_bytes());
  s.bind(2, c.sequence);
  return step_and_deliver(h, s, c.key, walk, data, key, kEndOfFile);
}

int16_t RecordManager::Impl::get_position(Handle& h, std::span<uint8_t> data) {
  // After a Delete the neighbours can still be reached, but there is no current record whose
  // position could be given.
  if (!h.cursor.current) return kInvalidPositioning;
  if (data.size() < 4) return kDataBufferTooShort;
  // The low 32 bits, lowest byte first: position 258 is written as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) data[size_t(i)] = uint8_t(uint64_t(h.cursor.rowid) >> (8 * i));
  return kSuccess;
}

int16_t RecordManager::Impl::get_direct(Handle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k) {
  DatabaseFile& f = *h.file;
  if (!f.def().has_key(k)) return kInvalidKeyNumber;
  // The buffer carries the position in and the record out, so it needs four bytes even when
  // records are shorter.
  if (data.size() < 4 || data.size() < f.def().record_length) return kDataBufferTooShort;
  // Taken out before load_record writes over these bytes. Widening to 64 bits first keeps a high
  // fourth byte from making the position negative.
  int64_t pos = int64_t(data[0]) | int64_t(data[1]) << 8 | int64_t(data[2]) << 16 | int64_t(data[3]) << 24;
  Statement& s = f.by_position;
  recman::StatementScope scope(s);
  s.bind(1, pos);
  int rc = s.step();
  if (rc == SQLITE_DONE) return kInvalidRecordAddress;
  if (rc != SQLITE_ROW) return f.status_of(rc);
  std::span<const uint8_t> record = s.blob(1);
  // Columns run pos, data, k0, s0, k1, s1 and so on, then ver. For key 1 of two, the bytes are
  // column 4, the sequence column 5 and the version column 6.
  std::span<const uint8_t> key_bytes = s.blob(2 + 2 * k);
  if (key_bytes.size() != f.def().keys[size_t(k)].length || !recman::load_record(record, f.def().record_length, data))
    return kIoError;
  recman::write_key_back(f.def(), k, data.data(), key);
  // The old scan stands elsewhere; without this, the next Get Next could step it on instead of
  // seeking from the record read here.
  h.cursor.drop_live();
  h.cursor.stand_on(k, key_bytes, s.integer(3 + 2 * k), pos);
  h.cursor.version = s.integer(2 + 2 * int(f.def().keys.size()));
  return kSuccess;
}

int16_t RecordManager::Impl::step_next(Handle& h, std::span<uint8_t> data) {
  DatabaseFile& f = *h.file;
  Cursor& c = h.cursor;
  if (data.size() < f.def().record_length) return kDataBufferTooShort;
  Statement& s = f.step_after;
  if (!c.live_for(Walk::kPhysical)) {
    s.reset();
    // Inserted records are numbered from 1 up, so starting after 0 finds the first one.
    s.bind(1, c.physical ? c.rowid : int64_t{0});
  }
  int rc = s.step();
  // The rowid is kept at the end of the file, so a later call seeks from it again and finds
  // records added since.
  if (rc != SQLITE_ROW) {
    s.reset();
    c.drop_live();
    return rc == SQLITE_DONE ? kEndOfFile : f.status_of(rc);
  }
  std::span<const uint8_t> record = s.blob(1);
  if (!recman::load_record(record, f.def().record_length, data)) {
    s.reset();
    c.drop_live();
    return kIoError;
  }
  // Stepping gives up the place in key order: Get Next or Get Previous is refused until a read by
  // key or position sets one.
  c.logical = false;
  c.physical = true;
  c.rowid = s.integer(0);
  c.current = true;
  c.version = s.integer(2);
  c.live = &s;
  c.live_generation = s.generation();
  c.walk = Walk::kPhysical;
  f.keep_stepping(s);
  return kSuccess;
}

}  // namespace platform
