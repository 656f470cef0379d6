#include "platform/recman/database_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/recman/record_manager.h"
#include "platform/recman/schema.h"

namespace platform::recman {

namespace {

using namespace recman_status;

constexpr size_t kSqliteHeaderSize = 100;

uint32_t big_endian(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool file_has_content(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// A quick look at the SQLite header before SQLite sees the file: anything
// that is not an SQLite database, or one cut short, is refused here.
bool plausible_sqlite_file(int fd, off_t file_size, bool has_wal) {
  uint8_t h[kSqliteHeaderSize];
  if (file_size < off_t(kSqliteHeaderSize) || ::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h)) return false;
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return false;
  uint32_t page_size = (uint32_t(h[16]) << 8) | h[17];
  if (page_size == 1) page_size = 65536;
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0) return false;
  if (file_size % off_t(page_size) != 0) return false;
  // Without a write-ahead log the file alone must hold every page its header counts.
  bool size_valid = big_endian(h + 24) == big_endian(h + 92);
  uint32_t pages = big_endian(h + 28);
  if (!has_wal && size_valid && pages != 0 && file_size < off_t(pages) * off_t(page_size)) return false;
  return true;
}

int16_t open_error(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kAccessDenied;
    case EISDIR:
      return kNotARecordManagerFile;
    default:
      return kIoError;
  }
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The file a Create builds before it takes the name.
std::string temp_name(const std::string& path) { return path + "-qvnew"; }

bool same_inode(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens (making it when missing) and locks the file a Create builds: 0, or
// 85 while another Create builds it. The lock is on the file still at that
// name: one that another Create finished and renamed meanwhile is not it.
int16_t lock_new_file(const std::string& temp, int& fd) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? kAccessDenied : kCreateIoError;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      fd = -1;
      return errno == EWOULDBLOCK ? kFileLocked : kCreateIoError;
    }
    if (same_inode(fd, temp)) return kSuccess;
    ::close(fd);
    fd = -1;
  }
  return kFileLocked;
}

// Takes the changes a log beside `path` holds into the file itself and
// removes the side files; nobody has the file open (the caller holds its
// lock).
void settle_log(const std::string& path) {
  if (file_has_content(path + "-wal") || file_has_content(path + "-journal")) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      exec(db, "SELECT count(*) FROM sqlite_master; PRAGMA wal_checkpoint(TRUNCATE);");
    }
    sqlite3_close(db);
  }
  remove_side_files(path);
}

// Makes a rename in the directory of `path` last.
void sync_directory(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Whether the file lives on a disk of this machine, by its file system.
bool on_local_disk(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

// The path as the path part of an SQLite file URI.
std::string uri_path(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

bool read_only_place(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0;
}

void remove_side_files(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

DatabaseFile::~DatabaseFile() {
  held_ = false;
  settle();
  if (db_) rollback();  // what a writer read since its last write
  for (KeyStatements& k : keys_) {
    for (Statement* s : {&k.first, &k.last, &k.ge, &k.gt, &k.le, &k.after, &k.before}) s->finalize();
  }
  for (Statement* s : {&by_position, &step_after, &insert, &erase, &count, &highest_position, &kept_position,
                       &begin_transaction, &commit_transaction, &rollback_transaction})
    s->finalize();
  updates_.clear();
  if (db_) sqlite3_close(db_);
  remove_added_side_files();
  // Only after SQLite has let go of the file: closing any descriptor of it
  // drops the process's POSIX locks on it.
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void DatabaseFile::remove_added_side_files() {
  if (added_side_files_.empty()) return;
  // Not while a writer has the file: they are its files then. Other readers
  // may go on with an index removed under them, as nothing changes the log
  // while they hold the readers' lock, and a log with changes stays.
  if (!no_writer_ && ::flock(lock_fd_, LOCK_SH | LOCK_NB) != 0) return;
  for (const std::string& side : added_side_files_) {
    if (side == path_ + "-wal" && file_has_content(side)) continue;
    ::unlink(side.c_str());
  }
}

int16_t DatabaseFile::status_of(int rc) const {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return kSuccess;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_READONLY:
      return kAccessDenied;
    case SQLITE_CONSTRAINT:
      return kDuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kFileLocked;
    case SQLITE_IOERR: {
      int err = db_ ? sqlite3_system_errno(db_) : 0;
      return err == ENOSPC || err == EDQUOT || err == EFBIG ? kDiskFull : kIoError;
    }
    default:
      return kIoError;
  }
}

int16_t DatabaseFile::begin() {
  if (read_only_ || !sqlite3_get_autocommit(db_)) return kSuccess;
  StatementScope scope(begin_transaction);
  int rc = begin_transaction.step();
  return rc == SQLITE_DONE ? kSuccess : status_of(rc);
}

int DatabaseFile::commit() {
  if (held_ || sqlite3_get_autocommit(db_)) return SQLITE_OK;
  int rc;
  {
    StatementScope scope(commit_transaction);
    rc = commit_transaction.step();
  }
  if (rc == SQLITE_DONE) return SQLITE_OK;
  rollback();
  return rc;
}

void DatabaseFile::rollback() {
  if (held_ || sqlite3_get_autocommit(db_)) return;
  StatementScope scope(rollback_transaction);
  rollback_transaction.step();
}

int DatabaseFile::commit_held() {
  held_ = false;
  settle();
  const int rc = commit();
  if (rc != SQLITE_OK) {
    // The commit failed and was rolled back.
    ++writes;
    record_count.reset();
  }
  return rc;
}

void DatabaseFile::roll_back_held() {
  held_ = false;
  settle();
  rollback();
  // The records written since Begin are gone: what a cursor saw of them and
  // the count no longer hold. Positions and sequences given meanwhile stay
  // used, as they only ever grow.
  ++writes;
  record_count.reset();
}

void DatabaseFile::keep_stepping(Statement& s) {
  if (std::find(stepping_.begin(), stepping_.end(), &s) == stepping_.end()) stepping_.push_back(&s);
}

void DatabaseFile::settle() {
  for (Statement* s : stepping_) s->reset();
  stepping_.clear();
}

Statement* DatabaseFile::update_for(uint32_t changed) {
  std::unique_ptr<Statement>& s = updates_[changed];
  if (!s) {
    s = std::make_unique<Statement>();
    if (s->prepare(db_, sql_update(definition_, changed)) != SQLITE_OK) {
      updates_.erase(changed);
      return nullptr;
    }
  }
  return s.get();
}

int16_t DatabaseFile::load_last_position() {
  if (last_position) return kSuccess;
  int64_t highest = 0, kept = 0;
  for (auto [query, value] : {std::pair{&highest_position, &highest}, {&kept_position, &kept}}) {
    StatementScope scope(*query);
    int rc = query->step();
    if (rc != SQLITE_ROW) return status_of(rc);
    *value = query->integer(0);
  }
  // The header keeps a 32-bit word, as positions are.
  last_position = std::max(highest, kept & 0xFFFFFFFF);
  return kSuccess;
}

int16_t DatabaseFile::load_last_sequences() {
  if (last_sequence) return kSuccess;
  std::vector<int64_t> highest(definition_.keys.size(), 0);
  for (size_t i = 0; i < highest.size(); ++i) {
    if (!definition_.keys[i].duplicates()) continue;
    Statement q;
    int rc = q.prepare(db_, sql_last_sequence(int(i)));
    if (rc == SQLITE_OK) rc = q.step();
    if (rc != SQLITE_ROW) return status_of(rc);
    highest[i] = q.integer(0);
  }
  last_sequence = std::move(highest);
  return kSuccess;
}

int16_t DatabaseFile::prepare_all() {
  keys_ = std::vector<KeyStatements>(definition_.keys.size());
  for (size_t i = 0; i < keys_.size(); ++i) {
    int k = static_cast<int>(i);
    KeyStatements& ks = keys_[i];
    const std::pair<Statement*, std::string> list[] = {
        {&ks.first, sql_key_first(k)},  {&ks.last, sql_key_last(k)}, {&ks.ge, sql_key_ge(k)},
        {&ks.gt, sql_key_gt(k)},        {&ks.le, sql_key_le(k)},     {&ks.after, sql_key_after(k)},
        {&ks.before, sql_key_before(k)}};
    for (const auto& [stmt, sql] : list) {
      if (stmt->prepare(db_, sql) != SQLITE_OK) return kNotARecordManagerFile;
    }
  }
  const std::pair<Statement*, std::string> list[] = {{&by_position, sql_by_position(definition_)},
                                                     {&step_after, sql_step_after()},
                                                     {&insert, sql_insert(definition_)},
                                                     {&erase, sql_delete()},
                                                     {&count, sql_count()},
                                                     {&highest_position, sql_highest_position()},
                                                     {&kept_position, sql_kept_position()},
                                                     {&begin_transaction, "BEGIN"},
                                                     {&commit_transaction, "COMMIT"},
                                                     {&rollback_transaction, "ROLLBACK"}};
  for (const auto& [stmt, sql] : list) {
    if (stmt->prepare(db_, sql) != SQLITE_OK) return kNotARecordManagerFile;
  }
  return kSuccess;
}

int16_t DatabaseFile::open(const std::string& path, bool for_writing, std::unique_ptr<DatabaseFile>& out) {
  std::unique_ptr<DatabaseFile> f(new DatabaseFile);
  f->path_ = path;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return open_error(errno);
  if (!S_ISREG(st.st_mode)) return kNotARecordManagerFile;
  // The read-only attribute (no write permission for anyone) counts for
  // every user, a superuser who could write anyway too, and so does a
  // place where SQLite could not put its side files.
  f->read_only_ = !for_writing || (st.st_mode & 0222) == 0 || read_only_place(path);
  f->lock_fd_ = ::open(path.c_str(), (f->read_only_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (f->lock_fd_ < 0 && !f->read_only_ && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    f->read_only_ = true;
    f->lock_fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (f->lock_fd_ < 0) return open_error(errno);
  // Writers hold the file alone; readers share it while no writer has it.
  if (::flock(f->lock_fd_, (f->read_only_ ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) {
    f->no_writer_ = true;
  } else if (errno != EWOULDBLOCK) {
    return kIoError;
  } else if (!f->read_only_) {
    return kFileLocked;
  }
  // A writer clears what a Create of this name killed midway left.
  if (!f->read_only_) discard_abandoned_new_file(path);
  if (::fstat(f->lock_fd_, &st) != 0) return kIoError;
  f->dev_ = st.st_dev;
  f->ino_ = st.st_ino;
  const bool log_content = file_has_content(path + "-wal") || file_has_content(path + "-journal");
  if (!plausible_sqlite_file(f->lock_fd_, st.st_size, log_content)) return kNotARecordManagerFile;

  const std::string uri = "file:" + uri_path(path);
  const int read_flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc;
  if (!f->read_only_) {
    rc = sqlite3_open_v2(path.c_str(), &f->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  } else if (f->no_writer_ && !log_content) {
    // Nobody writes it while the readers' lock is held and no log holds
    // later changes: SQLite reads the file alone, with no locks and no side
    // files.
    rc = sqlite3_open_v2((uri + "?immutable=1").c_str(), &f->db_, read_flags, nullptr);
  } else if (f->no_writer_ && ::access((path + "-shm").c_str(), F_OK) == 0) {
    // The log and index a killed writer left: read through them, writing
    // nothing into either.
    rc = sqlite3_open_v2((uri + "?readonly_shm=1").c_str(), &f->db_, read_flags, nullptr);
  } else {
    // Beside a writer, through its log and index; or a log without an
    // index, which SQLite has to make. What SQLite adds for this reader goes
    // again at close, when no writer has come meanwhile.
    for (const char* side : {"-wal", "-shm"}) {
      if (::access((path + side).c_str(), F_OK) != 0) f->added_side_files_.push_back(path + side);
    }
    rc = sqlite3_open_v2(uri.c_str(), &f->db_, read_flags, nullptr);
  }
  if (rc != SQLITE_OK) return kIoError;
  sqlite3_extended_result_codes(f->db_, 1);
  // SQLite's normal locking: readers in other programs read a snapshot of
  // the file while this program writes it.
  if (exec(f->db_, "PRAGMA synchronous=NORMAL;") != SQLITE_OK) return kIoError;
  // A writer on a local disk reads the file through a memory map: no copy
  // of each page from the system's cache. Elsewhere (a share, a CD) a read
  // error would arrive as a signal instead of a status, so not there.
  if (!f->read_only_ && on_local_disk(f->lock_fd_)) exec(f->db_, "PRAGMA mmap_size=1073741824;");

  Statement meta;
  rc = meta.prepare(f->db_, "SELECT marker, format, definition FROM recman_file");
  if (rc != SQLITE_OK) {
    int primary = rc & 0xFF;
    return primary == SQLITE_IOERR || primary == SQLITE_NOMEM ? kIoError : kNotARecordManagerFile;
  }
  rc = meta.step();
  if (rc != SQLITE_ROW)
    return rc == SQLITE_DONE || (rc & 0xFF) == SQLITE_CORRUPT ? kNotARecordManagerFile : f->status_of(rc);
  const unsigned char* marker = sqlite3_column_text(meta.get(), 0);
  if (!marker || std::strcmp(reinterpret_cast<const char*>(marker), kFileMarker) != 0 ||
      meta.integer(1) != kFormatVersion)
    return kNotARecordManagerFile;
  std::span<const uint8_t> definition_bytes = meta.blob(2);
  if (parse_file_definition(definition_bytes, f->definition_) != kSuccess ||
      f->definition_.bytes.size() != definition_bytes.size())
    return kNotARecordManagerFile;
  meta.finalize();

  if (int16_t status = f->prepare_all(); status != kSuccess) return status;
  if (!f->read_only_) {
    // Files we created are in write-ahead mode already; one changed by
    // another tool goes back to it.
    if (exec(f->db_, "PRAGMA journal_mode=WAL") != SQLITE_OK) return kIoError;
  }
  out = std::move(f);
  return kSuccess;
}

int16_t DatabaseFile::create(const std::string& path, const FileDefinition& def) {
  if (read_only_place(path)) return kAccessDenied;
  // Hold the file being replaced, so no other program has it open meanwhile.
  int old_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FdCloser old_guard{old_fd};
  if (old_fd >= 0) {
    struct stat st;
    if (::fstat(old_fd, &st) != 0) return kCreateIoError;
    if (!S_ISREG(st.st_mode)) return kCreateIoError;
    if ((st.st_mode & 0222) == 0) return kAccessDenied;
    if (::flock(old_fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kFileLocked : kCreateIoError;
  }

  // Build the new file beside the old one, under a lock of its own, and put
  // it in place by one rename. Whatever a Create killed midway left there is
  // emptied first.
  const std::string temp = temp_name(path);
  int temp_fd = -1;
  if (int16_t status = lock_new_file(temp, temp_fd); status != kSuccess) return status;
  FdCloser temp_guard{temp_fd};
  remove_side_files(temp);
  if (::ftruncate(temp_fd, 0) != 0) return kCreateIoError;
  auto discard_temp = [&temp] {
    ::unlink(temp.c_str());
    remove_side_files(temp);
  };
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code) -> int16_t {
    int err = db ? sqlite3_system_errno(db) : errno;
    sqlite3_close(db);
    discard_temp();
    int primary = code & 0xFF;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT || err == EFBIG) return kDiskFull;
    if (primary == SQLITE_READONLY || err == EACCES || err == EROFS) return kAccessDenied;
    return kCreateIoError;
  };
  if (rc != SQLITE_OK) return fail(rc);
  std::string setup = "PRAGMA page_size=" + std::to_string(kSqlitePageSize) +
                      "; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA application_id=" +
                      std::to_string(kApplicationId) + ";";
  if ((rc = exec(db, setup.c_str())) != SQLITE_OK) return fail(rc);
  std::string schema = "BEGIN;" + schema_sql(def);
  if ((rc = exec(db, schema.c_str())) != SQLITE_OK) return fail(rc);
  {
    Statement meta;
    if ((rc = meta.prepare(db,
                           "INSERT INTO recman_file(marker, format, record_length, page_size, key_count,"
                           " definition) VALUES(?1, ?2, ?3, ?4, ?5, ?6)")) != SQLITE_OK)
      return fail(rc);
    sqlite3_bind_text(meta.get(), 1, kFileMarker, -1, SQLITE_STATIC);
    meta.bind(2, int64_t{kFormatVersion});
    meta.bind(3, int64_t{def.record_length});
    meta.bind(4, int64_t{def.page_size});
    meta.bind(5, int64_t(def.keys.size()));
    meta.bind(6, std::span<const uint8_t>(def.bytes));
    if ((rc = meta.step()) != SQLITE_DONE) return fail(rc);
  }
  if ((rc = exec(db, "COMMIT")) != SQLITE_OK) return fail(rc);
  // Closing checkpoints the log into the file and removes it.
  if ((rc = sqlite3_close(db)) != SQLITE_OK) {
    db = nullptr;
    return fail(rc);
  }
  db = nullptr;
  // A log beside the name would be replayed into the new file: an old
  // file's log (a killed writer's) goes into that file first, so that it
  // stays whole until the rename replaces it; side files without a file go.
  if (old_fd >= 0) {
    settle_log(path);
  } else {
    remove_side_files(path);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(SQLITE_CANTOPEN);
  sync_directory(path);
  return kSuccess;
}

void discard_abandoned_new_file(const std::string& path) {
  const std::string temp = temp_name(path);
  int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // A Create under way holds it locked.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && same_inode(fd, temp)) {
    ::unlink(temp.c_str());
    remove_side_files(temp);
  }
  ::close(fd);
}

}  // namespace platform::recman
