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
constexpr int kWriteLockWaitMs = 5000;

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

// Takes the shared "in use" lock: 0, or 85 while another program has the
// file to itself past a short wait (a reader removing its side files at
// close holds it so for a moment), 2 on failure.
int16_t take_in_use(int fd) {
  constexpr int kTries = 20;
  constexpr useconds_t kPauseUs = 5000;
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return kSuccess;
    if (errno != EWOULDBLOCK) return kIoError;
    if (attempt == kTries) return kFileLocked;
    ::usleep(kPauseUs);
  }
}

// Whether another program has the file open now: its "in use" lock keeps
// an exclusive one out. Asked before this program takes its own.
bool open_elsewhere(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = DatabaseFile::take_alone(fd) == kFileLocked;
  ::close(fd);
  return held;
}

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
  for (Statement* s : {&by_position, &step_after, &version_at, &insert, &erase, &count, &highest_position,
                       &kept_position, &data_version, &begin_transaction, &commit_transaction, &rollback_transaction})
    s->finalize();
  group_last_sequence.clear();
  updates_.clear();
  if (db_) sqlite3_close(db_);
  remove_added_side_files();
  // Only after SQLite has let go of the file: closing any descriptor of it
  // drops the process's POSIX locks on it.
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void DatabaseFile::remove_added_side_files() {
  if (added_side_files_.empty()) return;
  // Not while another program has the file open: they are its files then.
  // A log with changes stays.
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) return;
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

std::optional<std::array<uint8_t, 96>> DatabaseFile::log_header() const {
  if (!through_log_) return std::nullopt;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
    return std::nullopt;
  // The first region of the index SQLite has mapped already (32 KiB is the
  // size it maps it in); its start holds the header twice.
  constexpr int kIndexRegion = 32768;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kIndexRegion, 0, &region) != SQLITE_OK || !region) return std::nullopt;
  std::array<uint8_t, 96> header;
  const volatile uint8_t* bytes = static_cast<const volatile uint8_t*>(region);
  for (size_t i = 0; i < header.size(); ++i) header[i] = bytes[i];
  return header;
}

void DatabaseFile::refresh(bool starts) {
  if (no_writer_ || (read_only_ && !starts)) return;
  std::optional<std::array<uint8_t, 96>> now = log_header();
  // The header is read before any statement of this request steps, so a
  // snapshot taken later is never older than it; no header, no proof.
  if (!stepping_.empty() && (!now || !log_seen_ || *now != *log_seen_)) settle();
  if (stepping_.empty()) log_seen_ = now;
}

int16_t DatabaseFile::begin_write() {
  if (!sqlite3_get_autocommit(db_)) return kSuccess;
  StatementScope scope(begin_transaction);
  int rc = begin_transaction.step();
  if (rc != SQLITE_DONE) return status_of(rc);
  std::optional<int64_t> now;
  {
    StatementScope version_scope(data_version);
    if (data_version.step() == SQLITE_ROW) now = data_version.integer(0);
  }
  unchanged_since_write_ = now && data_version_at_write_ && *now == *data_version_at_write_;
  data_version_at_write_ = now;
  if (!unchanged_since_write_) {
    known_last_position_.reset();
    if (last_sequence) sequences_stale_ = true;
  }
  return kSuccess;
}

void DatabaseFile::wrote(std::optional<int64_t> last_position_given) {
  if (last_position_given) known_last_position_ = last_position_given;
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

int16_t DatabaseFile::last_position(int64_t& position) {
  if (known_last_position_) {
    position = *known_last_position_;
    return kSuccess;
  }
  int64_t highest = 0, kept = 0;
  for (auto [query, value] : {std::pair{&highest_position, &highest}, {&kept_position, &kept}}) {
    StatementScope scope(*query);
    int rc = query->step();
    if (rc != SQLITE_ROW) return status_of(rc);
    *value = query->integer(0);
  }
  // The header keeps a 32-bit word, as positions are.
  position = std::max(highest, kept & 0xFFFFFFFF);
  known_last_position_ = position;
  return kSuccess;
}

int16_t DatabaseFile::next_sequence(int k, std::span<const uint8_t> bytes, int64_t& sequence) {
  if (int16_t status = load_last_sequences(); status != kSuccess) return status;
  int64_t& last = (*last_sequence)[size_t(k)];
  if (unchanged_since_write_ && !sequences_stale_) {
    // Nobody else has added to any group since the highest were read.
    sequence = ++last;
    return kSuccess;
  }
  Statement& q = *group_last_sequence[size_t(k)];
  StatementScope scope(q);
  q.bind(1, bytes);
  int rc = q.step();
  if (rc != SQLITE_ROW) return status_of(rc);
  last = std::max(last, q.integer(0)) + 1;
  sequence = last;
  return kSuccess;
}

int16_t DatabaseFile::add_version_column() {
  {
    Statement table;
    if (table.prepare(db_, "SELECT pos FROM records LIMIT 0") != SQLITE_OK) return kNotARecordManagerFile;
  }
  if (exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return kFileLocked;
  Statement probe;
  if (probe.prepare(db_, "SELECT ver FROM records LIMIT 0") == SQLITE_OK) {
    exec(db_, "COMMIT");
    return kSuccess;  // another program added it meanwhile
  }
  int rc = exec(db_, sql_add_version().c_str());
  if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    exec(db_, "ROLLBACK");
    return status_of(rc);
  }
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
        {&ks.first, sql_key_first(k, versioned_)}, {&ks.last, sql_key_last(k, versioned_)},
        {&ks.ge, sql_key_ge(k, versioned_)},       {&ks.gt, sql_key_gt(k, versioned_)},
        {&ks.le, sql_key_le(k, versioned_)},       {&ks.after, sql_key_after(k, versioned_)},
        {&ks.before, sql_key_before(k, versioned_)}};
    for (const auto& [stmt, sql] : list) {
      if (stmt->prepare(db_, sql) != SQLITE_OK) return kNotARecordManagerFile;
    }
  }
  group_last_sequence.clear();
  for (size_t i = 0; i < keys_.size(); ++i) {
    group_last_sequence.push_back(std::make_unique<Statement>());
    if (group_last_sequence.back()->prepare(db_, sql_group_last_sequence(int(i))) != SQLITE_OK)
      return kNotARecordManagerFile;
  }
  const std::pair<Statement*, std::string> list[] = {{&by_position, sql_by_position(definition_, versioned_)},
                                                     {&step_after, sql_step_after(versioned_)},
                                                     {&insert, sql_insert(definition_)},
                                                     {&erase, sql_delete()},
                                                     {&count, sql_count()},
                                                     {&highest_position, sql_highest_position()},
                                                     {&kept_position, sql_kept_position()},
                                                     {&data_version, "PRAGMA data_version"},
                                                     {&begin_transaction, "BEGIN IMMEDIATE"},
                                                     {&commit_transaction, "COMMIT"},
                                                     {&rollback_transaction, "ROLLBACK"}};
  for (const auto& [stmt, sql] : list) {
    if (stmt->prepare(db_, sql) != SQLITE_OK) return kNotARecordManagerFile;
  }
  if (versioned_ && version_at.prepare(db_, sql_version_at()) != SQLITE_OK) return kNotARecordManagerFile;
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
  // Nobody may write a file without write permission or in a place that
  // cannot be written: it is read alone.
  const bool nobody_writes = (st.st_mode & 0222) == 0 || read_only_place(path);
  const bool beside_others = f->read_only_ && open_elsewhere(path);
  // The "in use" lock, held while the file is open here, on the file still
  // at that name: one that a Create replaced meanwhile is not it.
  for (int attempt = 0;; ++attempt) {
    if (attempt == 3) return kFileLocked;
    f->lock_fd_ = ::open(path.c_str(), (f->read_only_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (f->lock_fd_ < 0 && !f->read_only_ && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      f->read_only_ = true;
      f->lock_fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (f->lock_fd_ < 0) return open_error(errno);
    if (int16_t status = take_in_use(f->lock_fd_); status != kSuccess) return status;
    if (same_inode(f->lock_fd_, path)) break;
    ::close(f->lock_fd_);
    f->lock_fd_ = -1;
  }
  f->no_writer_ = nobody_writes;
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
    // Nobody writes it and no log holds later changes: SQLite reads the
    // file alone, with no locks and no side files.
    rc = sqlite3_open_v2((uri + "?immutable=1").c_str(), &f->db_, read_flags, nullptr);
  } else if (::access((path + "-shm").c_str(), F_OK) == 0 &&
             (!beside_others || ::access((path + "-shm").c_str(), W_OK) != 0)) {
    // The log and index a killed writer left, or those of writers that this
    // user may not write: read through them, writing nothing into either.
    // (Beside other programs, where the index may be written, a reader
    // marks in it what it reads and can put it right when it meets it in
    // the middle of a writer's change; one that may not write the index
    // answers READONLY_RECOVERY then.)
    rc = sqlite3_open_v2((uri + "?readonly_shm=1").c_str(), &f->db_, read_flags, nullptr);
  } else {
    // Beside writers, through the log and its index; or a log without an
    // index, which SQLite has to make. What SQLite adds for this reader goes
    // again at close, when no other program has the file open then.
    for (const char* side : {"-wal", "-shm"}) {
      if (::access((path + side).c_str(), F_OK) != 0) f->added_side_files_.push_back(path + side);
    }
    rc = sqlite3_open_v2(uri.c_str(), &f->db_, read_flags, nullptr);
  }
  if (rc != SQLITE_OK) return kIoError;
  sqlite3_extended_result_codes(f->db_, 1);
  // Another program's write holds SQLite's write lock for one short
  // transaction: a write here waits for it rather than failing at once.
  sqlite3_busy_timeout(f->db_, kWriteLockWaitMs);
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

  if (!f->read_only_) {
    // Files we created are in write-ahead mode already; one changed by
    // another tool goes back to it.
    if (exec(f->db_, "PRAGMA journal_mode=WAL") != SQLITE_OK) return kIoError;
  }
  {
    Statement probe;
    f->versioned_ = probe.prepare(f->db_, "SELECT ver FROM records LIMIT 0") == SQLITE_OK;
  }
  if (!f->versioned_ && !f->read_only_) {
    if (int16_t status = f->add_version_column(); status != kSuccess) return status;
    f->versioned_ = true;
  }
  {
    Statement mode;
    if (mode.prepare(f->db_, "PRAGMA journal_mode") == SQLITE_OK && mode.step() == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(mode.get(), 0);
      f->through_log_ = name && std::strcmp(reinterpret_cast<const char*>(name), "wal") == 0;
    }
  }
  if (int16_t status = f->prepare_all(); status != kSuccess) return status;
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
    if (int16_t status = take_alone(old_fd); status != kSuccess)
      return status == kFileLocked ? status : kCreateIoError;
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

int16_t DatabaseFile::take_alone(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kFileLocked : kIoError;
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
