#pragma once
// The keyed record manager: fixed-length records in files, keys by position
// and length, operations by number and 16-bit status codes, each database one
// SQLite file at the name the program uses, or one table of a PostgreSQL
// schema.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class DosFs;

namespace recman {
class ServerRecordManager;
}

// Where the record manager keeps its files: an empty `url` means SQLite
// files in the data directory; otherwise a PostgreSQL URL
// ("postgresql://..." or "postgres://...") or libpq connection string
// ("host=... dbname=..."), every file one table in schema `schema`.
struct DatabaseChoice {
  std::string url;
  std::string schema;
  bool on_server() const { return !url.empty(); }
};

// Whether `text` names a PostgreSQL server: a postgresql:// or postgres://
// URL, or a libpq connection string of keyword=value pairs.
bool is_postgres_url(std::string_view text);

namespace recman_op {
constexpr uint16_t kOpen = 0, kClose = 1, kInsert = 2, kUpdate = 3, kDelete = 4, kGetEqual = 5, kGetNext = 6,
                   kGetPrevious = 7, kGetGreater = 8, kGetGreaterOrEqual = 9, kGetLessOrEqual = 11,
                   kGetFirst = 12, kGetLast = 13, kCreate = 14, kStat = 15, kBeginTransaction = 19,
                   kEndTransaction = 20, kAbortTransaction = 21, kGetPosition = 22,
                   kGetDirect = 23, kStepNext = 24, kStop = 25, kReset = 28;
}  // namespace recman_op

// The record count of a Stat answer: 32 bits, little-endian, at offset 6
// (0 when the answer is too short to hold it).
constexpr uint32_t stat_record_count(std::span<const uint8_t> stat_answer) {
  constexpr std::size_t kAt = 6;
  if (stat_answer.size() < kAt + 4) return 0;
  uint32_t count = 0;
  for (std::size_t i = 0; i < 4; ++i) count |= static_cast<uint32_t>(stat_answer[kAt + i]) << (8 * i);
  return count;
}

namespace recman_status {
constexpr int16_t kSuccess = 0, kInvalidOperation = 1, kIoError = 2, kFileNotOpen = 3, kKeyNotFound = 4,
                  kDuplicateKey = 5, kInvalidKeyNumber = 6, kDifferentKeyNumber = 7, kInvalidPositioning = 8,
                  kEndOfFile = 9, kModifiableKeyChanged = 10, kInvalidFileName = 11, kFileNotFound = 12,
                  kDiskFull = 18, kNotLoaded = 20, kKeyBufferTooShort = 21, kDataBufferTooShort = 22,
                  kPageSizeError = 24, kCreateIoError = 25, kNumberOfKeys = 26, kInvalidKeyPosition = 27,
                  kInvalidRecordLength = 28, kInvalidKeyLength = 29, kNotARecordManagerFile = 30,
                  kTransactionActive = 37, kNoTransaction = 39, kNotInTransaction = 41,
                  kInvalidRecordAddress = 43, kInvalidKeyFlags = 45, kAccessDenied = 46,
                  kInvalidAlternateSequence = 48, kRecordChanged = 80, kFileLocked = 85;
}  // namespace recman_status

// The caller's 128-byte position block of one open file.
struct PositionBlock {
  std::array<uint8_t, 128> bytes{};
};

class RecordManager {
 public:
  explicit RecordManager(const DosFs& fs);
  // On the backend `choice` names: SQLite files through `fs` when its url
  // is empty, else the PostgreSQL schema (connected at once; when that
  // fails every request answers 2 and server_message() says why, until a
  // later request connects).
  RecordManager(const DosFs& fs, const DatabaseChoice& choice);
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // One request. `data` and `key` are the caller's whole buffers with their
  // real sizes; nothing is ever written past them, and a failing request
  // changes neither buffer nor position.
  //
  // - Open: file name in `key` (NUL-terminated), mode in `key_number` (-2
  //   read-only, others normal). 12 missing, 30/2 not ours or damaged, 46 no
  //   access, 85 while another program has the file to itself (Create,
  //   remove); reopening a block closes it first. Many programs may have a
  //   file open, reading and writing it at once: each request is one
  //   transaction and sees what the others committed before it. A file
  //   without write permission, in a directory without it, or opened
  //   read-only is only read, and writes give 46; one that nobody may write
  //   is read without any file added beside it. A file this program first
  //   opened read-only stays so until its last block closes.
  // - Create: definition in `data`, name in `key`; replaces the file.
  //   22 short buffer, 24/26/27/28/29 bad values, 45 unsupported key flags,
  //   48 collating block missing, 85 file open here or in another program,
  //   46 read-only (the file or its directory), 18 disk full.
  // - Gets: record into `data` (22 when shorter than the record), key value
  //   back into `key` (cut to its size); searches use the first key-length
  //   bytes of `key`. 4 not found (Get Equal), 9 no more, 6 bad key number,
  //   8 Next/Previous without a position.
  // - Insert/Update/Delete: 22 short data, 5 duplicate on a unique key,
  //   10 key not modifiable, 8 no current record (also when another program
  //   deleted it), 80 another program or block changed the record since
  //   this block read it (nothing written), 46 read-only, 18 disk full, 85
  //   another program kept the write lock past the wait.
  // - Get Position / Get Direct: 4-byte position in `data`; 43 no record there.
  // - Step Next: physical order on from the current record (9 at the end).
  // - Stat: definition with the record count (32 bits at offset 6).
  // - Begin Transaction / End Transaction / Abort Transaction: the writes
  //   of every file between Begin and End are one transaction, stored
  //   together at End or not at all. Abort rolls them back, and so do Close,
  //   Reset and Stop inside one. A write that fails on the disk (2, 18)
  //   rolls the whole transaction back at once: later writes and End answer
  //   that status, Abort 0. 37 Begin inside one, 39 End or Abort outside
  //   one, 41 Create inside one. One transaction per file underneath: End
  //   commits the files in turn, so only a failure between two of them can
  //   leave one stored without the other.
  // - Reset: closes every file. Stop: closes every file and unloads (20
  //   from then on until load()). 3 unknown position block, 1 unknown
  //   operation.
  int16_t call(uint16_t operation, PositionBlock& position, std::span<uint8_t> data, std::span<uint8_t> key,
               int16_t key_number);

  // Deletes the database named `name` (DOS name) with the side files SQLite
  // keeps beside it: 0, or 12 missing, 85 open here or held by another
  // program, 46 no access, 2 other failure, 20 after Stop.
  int16_t remove(std::string_view name);

  // Whether the database named `name` could be replaced or removed now, for
  // a caller about to rewrite it through other files: 0 when no program has
  // it open, 85 while one has (this one included), 12 missing, 2 other
  // failure, 20 after Stop.
  int16_t check_alone(std::string_view name);

  // After Stop every call returns 20 until the program loads it again.
  void load();
  bool loaded() const;

  // Whether the backend is reachable now: 0, or 2 when the server cannot
  // be reached (always 0 on SQLite files).
  int16_t connection_status();
  // The server's own message for the last request that failed on it (2,
  // 18, 85 from the server), for the caller to show with the status; empty
  // on SQLite files and after a request that succeeded.
  std::string server_message() const;
  bool on_server() const { return server_ != nullptr; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<recman::ServerRecordManager> server_;
};

}  // namespace platform
