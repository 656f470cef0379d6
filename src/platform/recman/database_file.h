#pragma once
// One open database file: the SQLite connection, the advisory lock that keeps
// other programs out for as long as it is open, the definition and the
// prepared statements. Shared by every position block that opened it.
#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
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
  // A writer holds an exclusive advisory lock on the file for as long as it
  // has it open: a second writer gets 85. A file opened only to read (not
  // `for_writing`, no write permission, or in a place that cannot be
  // written) is read without taking that lock from anyone: while no writer
  // has the file the reader holds a shared lock (keeping writers out) and
  // reads the file alone, adding nothing beside it; while a writer has it the
  // reader reads a snapshot through SQLite's log and its index. Writes then
  // give 46.
  static int16_t open(const std::string& path, bool for_writing, std::unique_ptr<DatabaseFile>& out);
  // Builds a new database at `path` from a parsed definition, replacing
  // any file of that name: 0, or 18, 25, 46, 85.
  static int16_t create(const std::string& path, const FileDefinition& def);
  ~DatabaseFile();
  DatabaseFile(const DatabaseFile&) = delete;
  DatabaseFile& operator=(const DatabaseFile&) = delete;

  const FileDefinition& def() const { return definition_; }
  bool read_only() const { return read_only_; }
  bool same_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
  sqlite3* db() const { return db_; }

  KeyStatements& key(int k) { return keys_[static_cast<size_t>(k)]; }
  Statement by_position, step_after, insert, erase, count, highest_position, kept_position;
  Statement begin_transaction, commit_transaction, rollback_transaction;
  // The update that rewrites the keys in `changed` (bit K for key K); each
  // set of changed keys gets its statement on first use. Null on failure.
  Statement* update_for(uint32_t changed);

  // A writer reads inside a transaction that lasts until its next write,
  // which commits it: each write is still a transaction of its own, and the
  // reads between writes take SQLite's locks once. Readers read without.
  // begin() before every request (0 or a status); commit() when a write
  // has succeeded (SQLite's result; rolled back when it fails); rollback()
  // when it has failed.
  int16_t begin();
  int commit();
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

  // Nobody else writes the file while it is open here: this program is its
  // writer, or holds the readers' lock.
  bool unchanging_elsewhere() const { return no_writer_; }
  // Writes committed since the file was opened here.
  uint64_t writes = 0;
  // Record count kept from the first Stat on, while nobody else writes.
  std::optional<uint32_t> record_count;
  // The highest position ever given in the file (the next insert takes the
  // one after), read when the first write needs it.
  std::optional<int64_t> last_position;
  // Per key, the highest sequence given or seen on it since the file was
  // opened, read when the first write needs it: a record joining a group
  // takes the next one, so it goes past every record that ever stood in its
  // group, and a block still standing where a deleted or moved record was
  // meets it later.
  std::optional<std::vector<int64_t>> last_sequence;
  int16_t load_last_sequences();
  // Reads `last_position` when not known yet: 0 or a status.
  int16_t load_last_position();
  int references = 0;

  // Maps an SQLite result to a record manager status.
  int16_t status_of(int rc) const;

 private:
  DatabaseFile() = default;
  int16_t prepare_all();
  // The side files a reader made SQLite add, removed again when no writer
  // has come and no log holds changes.
  void remove_added_side_files();

  sqlite3* db_ = nullptr;
  int lock_fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool read_only_ = false;
  bool no_writer_ = false;  // holds the writer's or the readers' lock
  bool held_ = false;       // inside the caller's transaction
  std::string path_;
  std::vector<std::string> added_side_files_;
  FileDefinition definition_;
  std::vector<KeyStatements> keys_;
  std::vector<Statement*> stepping_;
  std::map<uint32_t, std::unique_ptr<Statement>> updates_;
};

}  // namespace platform::recman
