#pragma once
// Inside the server backend: the tables this program has open, the handles
// that position blocks name, each handle's position, and the statements of
// one table. Internal to this folder.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/recman/file_definition.h"
#include "platform/recman/record_manager.h"
#include "platform/recman/server_connection.h"
#include "platform/recman/server_record_manager.h"

namespace platform::recman {

// A statement of one table: the name it is prepared under and its SQL,
// both made once when the table is opened.
struct TableStatement {
  std::string name, sql;
};

struct KeyQueries {
  TableStatement first, last, ge, gt, le, after, before;
};

// One table open in this program, shared by the blocks that opened it; its
// "in use" advisory lock is held (shared) while any block has it open.
struct ServerFile {
  std::vector<uint8_t> name;  // the DOS file name as the catalog keys it
  std::string table;          // schema-qualified, quoted
  std::string tag;            // prefix of its prepared statements' names
  int64_t lock = 0;
  FileDefinition def;
  int references = 0;

  std::vector<KeyQueries> keys;
  TableStatement at, at_for_update, step, count, insert, update, erase, next_number;
  // Makes the statements once `table`, `tag` and `def` are known.
  void make_statements(const std::string& catalog);
};

// Where a handle stands: logically (key, key bytes, sequence) and
// physically (position); both survive writes and are sought again.
struct ServerCursor {
  bool logical = false;
  int key = 0;
  std::vector<uint8_t> key_bytes;
  int64_t sequence = 0;
  bool physical = false;
  int64_t position = 0;
  bool current = false;  // false once the record stood on is deleted
  int64_t version = 0;   // of the record stood on, as this block read it
};

struct ServerHandle {
  ServerFile* file = nullptr;
  bool read_only = false;
  ServerCursor cursor;
};

// The SQL of one table's requests. Key rows select pos, data, kK, sK, ver;
// whole rows pos, data, k0, s0, ..., ver.
namespace server_sql {
std::string columns_of_keys(const FileDefinition& def);  // "k0, s0, k1, s1, ..."
std::string key_first(const std::string& table, int k);
std::string key_last(const std::string& table, int k);
std::string key_ge(const std::string& table, int k);       // $1 key bytes
std::string key_gt(const std::string& table, int k);
std::string key_le(const std::string& table, int k);
std::string key_after(const std::string& table, int k);    // $1 key bytes, $2 sequence
std::string key_before(const std::string& table, int k);
// The same on a unique key, whose sequence is always 0: after and before a
// record are greater and less than its key bytes ($1).
std::string unique_first(const std::string& table, int k);
std::string unique_last(const std::string& table, int k);
std::string unique_ge(const std::string& table, int k);
std::string unique_gt(const std::string& table, int k);
std::string unique_le(const std::string& table, int k);
std::string unique_lt(const std::string& table, int k);
std::string by_position(const std::string& table, const FileDefinition& def);  // $1 pos
std::string by_position_for_update(const std::string& table, const FileDefinition& def);
std::string step_after(const std::string& table);           // pos, data, ver; $1 pos
std::string count(const std::string& table);
// Takes the next number of the table's counter: $1 file name.
std::string next_number(const std::string& catalog);
// $1 file name, $2 data, then key K's bytes at $3+K; sequences are the
// position given on keys with duplicates, 0 on unique keys. Returns pos.
std::string insert(const std::string& table, const std::string& catalog, const FileDefinition& def);
// $1 pos, $2 data, then key K's bytes at $3+2K and sequence at $4+2K.
std::string update(const std::string& table, const FileDefinition& def);
std::string erase(const std::string& table);  // $1 pos, $2 version
std::string create_table(const std::string& table, const std::string& index_prefix, const FileDefinition& def);
}  // namespace server_sql

struct ServerRecordManager::State {
  State(const DosFs& fs, const DatabaseChoice& c) : fs(fs), choice(c), conn(c.url) {}

  // The table of a DOS name, when the name names anything.
  std::optional<std::string> table_of(std::string_view dos) const;

  const DosFs& fs;
  DatabaseChoice choice;
  ServerConnection conn;
  bool loaded = true;
  uint32_t next_handle = 1;
  std::map<uint32_t, ServerHandle> handles;
  std::vector<std::unique_ptr<ServerFile>> files;
  bool in_transaction = false;
  int16_t transaction_failure = 0;
  // A reconnect found a table's lock taken by a program that has it to
  // itself: every request tries to take the locks again first (else 85).
  bool locks_missing = false;

  std::string schema() const { return conn.quote(choice.schema); }
  std::string catalog() const { return schema() + ".recman_files"; }

  // Connects (again) and takes the lock of every open table again: 0, 2
  // when the server cannot be reached, 85 when a lock is taken elsewhere.
  int16_t reconnect();
  // Takes the "in use" lock of every open table: 0, 85, or the failure.
  int16_t take_locks();
  // A request that reads: run once more on a new connection when the
  // connection was lost, as it wrote nothing.
  int16_t reading(const std::function<int16_t()>& body);
  // A request that writes: its own transaction, or a savepoint inside the
  // caller's. Run once more on a new connection when the connection was lost
  // before the commit; lost at the commit, it answers 2.
  int16_t writing(const std::function<int16_t()>& body);
  // The status of the connection's last failure, taking the caller's
  // transaction down when the server's side of it is gone.
  int16_t failed();
  // Ends the caller's transaction on a failure that aborted it on the server.
  int16_t take_down(int16_t status);

  ServerHandle* find(const PositionBlock& block);
  ServerFile* open_file(std::span<const uint8_t> name) const;
  int16_t open(PositionBlock& block, std::span<uint8_t> key, int16_t mode);
  int16_t close(PositionBlock& block);
  void close_all();
  int16_t create(std::span<uint8_t> data, std::span<uint8_t> key);
  int16_t stat(ServerHandle& h, std::span<uint8_t> data);
  int16_t take_alone(std::string_view name, bool then_remove);
  // Inside a write: the table's lock taken exclusively until the commit, 0
  // or 85 while any program has it open.
  int16_t lock_alone(int64_t lock);

  int16_t begin_transaction();
  int16_t end_transaction();
  void abort_transaction();

  // Reads and writes (server_requests.cpp).
  int16_t get_keyed(ServerHandle& h, uint16_t op, std::span<uint8_t> data, std::span<uint8_t> key, int k);
  int16_t get_adjacent(ServerHandle& h, bool forward, std::span<uint8_t> data, std::span<uint8_t> key);
  int16_t get_position(ServerHandle& h, std::span<uint8_t> data);
  int16_t get_direct(ServerHandle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k);
  int16_t step_next(ServerHandle& h, std::span<uint8_t> data);
  int16_t insert(ServerHandle& h, std::span<uint8_t> data, std::span<uint8_t> key, int k);
  int16_t update(ServerHandle& h, std::span<uint8_t> data, std::span<uint8_t> key);
  int16_t erase(ServerHandle& h);
};

}  // namespace platform::recman
