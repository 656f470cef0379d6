#pragma once
// Inside the record manager: open files, the handles that position blocks
// name, and each handle's position. Internal to this folder.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/recman/database_file.h"
#include "platform/recman/record_manager.h"

namespace platform {

namespace recman {

// Where a handle stands. The logical position is (key, key bytes, sequence),
// the physical one the record's rowid; both survive writes and are sought
// again. `live` is a statement left stepping on the current row, valid while
// its generation is unchanged, so a scan steps on instead of seeking.
struct Cursor {
  enum class Walk { kNone, kForward, kBackward, kPhysical };
  bool logical = false;
  int key = 0;
  std::array<uint8_t, kMaxKeyLength> key_storage{};
  size_t key_length = 0;
  int64_t sequence = 0;
  bool physical = false;
  int64_t rowid = 0;
  bool current = false;  // false once the record stood on is deleted
  // The version of the record stood on as this block last read or wrote
  // it: Update and Delete are refused once the stored one differs.
  int64_t version = 0;

  Statement* live = nullptr;
  uint64_t live_generation = 0;
  Walk walk = Walk::kNone;

  std::span<const uint8_t> key_bytes() const { return {key_storage.data(), key_length}; }
  void set_key_bytes(std::span<const uint8_t> bytes) {
    key_length = std::min(bytes.size(), key_storage.size());
    std::memcpy(key_storage.data(), bytes.data(), key_length);
  }
  bool live_for(Walk w) const { return live && walk == w && live->generation() == live_generation; }
  void drop_live() {
    live = nullptr;
    walk = Walk::kNone;
  }
  // Stands on the record at `at` whose key `k` has these bytes and sequence.
  void stand_on(int k, std::span<const uint8_t> bytes, int64_t seq, int64_t at) {
    logical = true;
    key = k;
    set_key_bytes(bytes);
    sequence = seq;
    physical = true;
    rowid = at;
    current = true;
  }
};

struct Handle {
  DatabaseFile* file = nullptr;
  bool read_only = false;
  Cursor cursor;
};

}  // namespace recman

struct RecordManager::Impl {
  explicit Impl(const DosFs& fs) : fs(fs) {}
  ~Impl() { close_all(); }

  const DosFs& fs;
  bool loaded = true;
  uint32_t next_handle = 1;
  std::map<uint32_t, recman::Handle> handles;
  std::vector<std::unique_ptr<recman::DatabaseFile>> files;
  // Between Begin and End Transaction; `transaction_failure` is the status
  // of a write that failed on the disk and took the transaction down.
  bool in_transaction = false;
  int16_t transaction_failure = 0;

  recman::Handle* find(const PositionBlock& block);
  // The file this program has open at that device and inode, if any.
  recman::DatabaseFile* open_file(dev_t dev, ino_t ino) const;
  int16_t open(PositionBlock& block, std::span<uint8_t> key, int16_t mode);
  int16_t close(PositionBlock& block);
  void close_all();
  int16_t create(std::span<uint8_t> data, std::span<uint8_t> key);
  int16_t stat(recman::Handle& h, std::span<uint8_t> data);

  // Transactions (record_manager.cpp).
  int16_t begin_transaction();
  int16_t end_transaction();
  void abort_transaction();
  // After a write inside a transaction: a failure on the disk rolls it back.
  int16_t after_write(int16_t status);

  // Reads (record_reads.cpp).
  int16_t get_keyed(recman::Handle& h, uint16_t op, std::span<uint8_t> data, std::span<uint8_t> key, int k);
  int16_t get_adjacent(recman::Handle& h, bool forward, std::span<uint8_t> data, std::span<uint8_t> key);
  int16_t get_position(recman::Handle& h, std::span<uint8_t> data);
  int16_t get_direct(recman::Handle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k);
  int16_t step_next(recman::Handle& h, std::span<uint8_t> data);

  // Writes (record_writes.cpp).
  int16_t insert(recman::Handle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k);
  int16_t update(recman::Handle& h, std::span<uint8_t> data, std::span<uint8_t> key);
  int16_t erase(recman::Handle& h);
};

namespace recman {
// The record's value of key `k` as stored in the record, cut to the caller's
// key buffer.
void write_key_back(const FileDefinition& def, int k, const uint8_t* record, std::span<uint8_t> key);
}  // namespace recman

}  // namespace platform
