#pragma once
// One open database file: the SQLite connection, the advisory "in use" lock
// that it holds for as long as it is open, the definition and the prepared
// statements. Shared by every position block that opened it.
#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/recman/file_definition.h"
#include "platform/recman/statement.h"

namespace platform::recman {

struct KeyStatements {
  Statement first, last, ge, gt, le, after, before;
};

// Removes the files SQLite keeps beside the database at `path` (its log,
// shared-memory index and rollback journal).
void remove_side_files(const std::string& path);

// Removes what a Create killed while it built a file for `path` left
// beside it, unless a Create is building it now.
void discard_abandoned_new_file(const std::string& path);

// Whether the directory of `path` is there and no file may be written in
// it: no write permission for anyone (the read-only attribute of a
// directory, which counts for a superuser too) or none for this program.
bool read_only_place(const std::string& path);

class DatabaseFile {
 public:
  // Opens the database at `path`: 0, or 12, 30, 2, 46, 85.
  //
  // Every open holds a shared advisory lock on the file (it is in use) for
  // as long as it is open; many programs read and write it at once, each
  // request one transaction of its own. 85 only while a program has the
  // file to itself (Create, remove). A file opened only to read (not
  // `for_writing`, no write permission, or in a place that cannot be
  // written) gives 46 for writes; one that nobody may write is read alone,
  // adding nothing beside it, others through SQLite's log and its index.
  static int16_t open(const std::string& path, bool for_writing, std::unique_ptr<DatabaseFile>& out);
  // Builds a new database at `path` from a parsed definition, replacing
  // any file of that name: 0, or 18, 25, 46, 85 (while any program has it
  // open).
  static int16_t create(const std::string& path, const FileDefinition& def);
  // Takes the file open at `fd` to this program alone, for replacing or
  // removing it: 0, or 85 while any program has it open, 2 on failure.
  static int16_t take_alone(int fd);
  ~DatabaseFile();
  DatabaseFile(const DatabaseFile&) = delete;
  DatabaseFile& operator=(const DatabaseFile&) = delete;

  const FileDefinition& def() const { return definition_; }
  bool read_only() const { return read_only_; }
  bool same_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
  sqlite3* db() const { return db_; }

  KeyStatements& key(int k) { return keys_[static_cast<size_t>(k)]; }
  Statement by_position, step_after, version_at, insert, erase, count, highest_position, kept_position;
  Statement begin_transaction, commit_transaction, rollback_transaction, data_version;
  // Per key with duplicates, the highest sequence in a group.
  std::vector<std::unique_ptr<Statement>> group_last_sequence;
  // The update that rewrites the keys in `changed` (bit K for key K); each
  // set of changed keys gets its statement on first use. Null on failure.
  Statement* update_for(uint32_t changed);

  // Before every request: a statement left stepping reads the snapshot it
  // began in, so once another program has committed since then every such
  // statement is reset and cursors seek again, seeing the change. A file
  // opened only to read keeps its snapshot from the request that `starts`
  // a scan (a keyed Get, Get Direct) through the steps that follow it, so
  // a listing shows the file as it was at one moment.
  void refresh(bool starts);
  // Each write is one transaction that holds SQLite's write lock from its
  // first read: begin_write() (0 or a status, 85 when another program keeps
  // the lock past the wait), then commit() (SQLite's result; rolled back
  // when it fails) or rollback().
  int16_t begin_write();
  int commit();
  // After a write has committed: what it gave is what the file now holds.
  void wrote(std::optional<int64_t> last_position_given);
  void rollback();

  // Between the caller's Begin and End Transaction the writes join one
  // transaction: commit() and rollback() leave it (a failed statement has
  // undone only itself), and it ends through one of these.
  bool in_callers_transaction() const { return held_; }
  void hold_transaction() { held_ = !read_only_; }
  int commit_held();
  void roll_back_held();

  // A statement left stepping between calls (a cursor standing on its row).
  void keep_stepping(Statement& s);
  // Resets every statement left stepping: done before each write, so the
  // write is its own transaction and cursors seek again afterwards.
  void settle();

  // Nobody writes the file while it is open here: nobody may write it.
  bool unchanging_elsewhere() const { return no_writer_; }
  // Writes committed since the file was opened here.
  uint64_t writes = 0;
  // Record count kept from the first Stat on, while nobody writes.
  std::optional<uint32_t> record_count;
  // Per key, the highest sequence given or seen on it since the file was
  // opened, read when the first write needs it: a record joining a group
  // takes the next one past this and past the highest in its group (which
  // another program may have added to), so it goes past every record that
  // ever stood in its group, and a block still standing where a deleted or
  // moved record was meets it later.
  std::optional<std::vector<int64_t>> last_sequence;
  int16_t load_last_sequences();
  // The next sequence of key `k` for a record whose key bytes are `bytes`,
  // inside a write transaction: 0 or a status.
  int16_t next_sequence(int k, std::span<const uint8_t> bytes, int64_t& sequence);
  // The highest position ever given in the file (the next insert takes the
  // one after), read inside a write transaction, as other programs insert
  // too: 0 or a status.
  int16_t last_position(int64_t& position);
  int references = 0;

  // Maps an SQLite result to a record manager status.
  int16_t status_of(int rc) const;

 private:
  DatabaseFile() = default;
  int16_t prepare_all();
  // Adds the record version to a file made before records carried one.
  int16_t add_version_column();
  // The two copies of the header of SQLite's log index, which change with
  // every commit; none when the file is not read through a log.
  std::optional<std::array<uint8_t, 96>> log_header() const;
  // The side files a reader made SQLite add, removed again when no writer
  // has come and no log holds changes.
  void remove_added_side_files();

  sqlite3* db_ = nullptr;
  int lock_fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool read_only_ = false;
  bool no_writer_ = false;  // nobody may write the file
  bool versioned_ = true;   // records carry their version
  bool through_log_ = false;
  std::optional<std::array<uint8_t, 96>> log_seen_;
  // SQLite's data version when the last position and the sequences known
  // here were last the file's, and whether the write begun now (under the
  // write lock) finds it unchanged. The version moves with every commit of
  // another connection and never with this one's. A write that finds it
  // changed forgets what it knew and reads it again as it needs it; only a
  // write that read all of it again, or began trusting it, passes the
  // trust on. (The log header read after a commit could not prove this:
  // another program may commit between the commit and the read.)
  std::optional<int64_t> version_trusted_, version_at_begin_;
  bool unchanged_since_write_ = false;
  std::optional<int64_t> known_last_position_;
  bool held_ = false;       // inside the caller's transaction
  std::string path_;
  std::vector<std::string> added_side_files_;
  FileDefinition definition_;
  std::vector<KeyStatements> keys_;
  std::vector<Statement*> stepping_;
  std::map<uint32_t, std::unique_ptr<Statement>> updates_;
};

}  // namespace platform::recman
