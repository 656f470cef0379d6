/*
 * Carries out the record manager's numbered requests, either by handing them whole to the server
 * backend or by running them here on SQLite files. A tagged number in the caller's position block
 * leads to a handle, and the handle points to a database file that several blocks may share and
 * that is counted by reference. Requests that need no open block are answered first; the rest find
 * their handle, pass the write checks and refresh the file before they run. One transaction state
 * covers the whole manager, so opening, closing and writing must all respect it.
 */
#include "platform/recman/record_manager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager_impl.h"
#include "platform/recman/server_record_manager.h"

namespace platform {

using namespace recman_status;
using recman::Handle;

namespace {

// A position block names its handle: a tag, then the handle number.
constexpr uint8_t kBlockTag[4] = {'Q', 'v', 'R', 'm'};
constexpr int16_t kReadOnlyMode = -2;

// Returns 0 for a block without the tag. The number is stored low byte first in bytes 4 to 7: 2C
// 01 00 00 reads as 300.
uint32_t block_handle(const PositionBlock& block) {
  if (std::memcmp(block.bytes.data(), kBlockTag, 4) != 0) return 0;
  uint32_t id = 0;
  for (int i = 0; i < 4; ++i) id |= uint32_t(block.bytes[4 + i]) << (8 * i);
  return id;
}

void set_block_handle(PositionBlock& block, uint32_t id) {
  block.bytes.fill(0);
  std::memcpy(block.bytes.data(), kBlockTag, 4);
  for (int i = 0; i < 4; ++i) block.bytes[4 + i] = uint8_t(id >> (8 * i));
}

// The file name in a key buffer: up to its first NUL.
std::string name_in(std::span<const uint8_t> key) {
  // Without a NUL the whole buffer is the name, so the search never runs past its end.
  auto end = std::find(key.begin(), key.end(), uint8_t{0});
  return std::string(key.begin(), end);
}

// Requests that seek anew rather than step on from where the block stands.
bool starts_scan(uint16_t op) {
  switch (op) {
    case recman_op::kGetNext:
    case recman_op::kGetPrevious:
    case recman_op::kStepNext:
    case recman_op::kGetPosition:
    case recman_op::kStat:
      return false;
    // Writes and Get Direct land here too: only the requests listed above return false.
    default:
      return true;
  }
}

bool is_write(uint16_t op) {
  return op == recman_op::kInsert || op == recman_op::kUpdate || op == recman_op::kDelete;
}

}  // namespace

namespace recman {
// Key positions count from 1: a key at position 9 with length 8 is copied from record bytes 8 to
// 15. A shorter key buffer gets only the leading bytes. The caller must pass a valid key number,
// as k is not checked here.
void write_key_back(const FileDefinition& def, int k, const uint8_t* record, std::span<uint8_t> key) {
  const KeyDefinition& ks = def.keys[static_cast<size_t>(k)];
  size_t n = std::min<size_t>(ks.length, key.size());
  std::memcpy(key.data(), record + ks.position - 1, n);
}
}  // namespace recman

recman::Handle* RecordManager::Impl::find(const PositionBlock& block) {
  auto it = handles.find(block_handle(block));
  return it == handles.end() ? nullptr : &it->second;
}

// Files are compared by device and inode, not by name, so two paths to the same file share one
// DatabaseFile. The pointer returned is still owned by `files`.
recman::DatabaseFile* RecordManager::Impl::open_file(dev_t dev, ino_t ino) const {
  for (const auto& f : files) {
    if (f->same_file(dev, ino)) return f.get();
  }
  return nullptr;
}

int16_t RecordManager::Impl::open(PositionBlock& block, std::span<uint8_t> key, int16_t mode) {
  // close() also rolls back a running transaction, so reopening a block inside one ends that
  // transaction.
  if (find(block)) close(block);
  std::string name = name_in(key);
  if (name.empty()) return kInvalidFileName;
  std::optional<std::string> path = fs.host_path(name);
  if (!path) return kFileNotFound;

  recman::DatabaseFile* file = nullptr;
  struct stat st;
  // When stat fails, `file` stays null and DatabaseFile::open below supplies the status.
  if (::stat(path->c_str(), &st) == 0) file = open_file(st.st_dev, st.st_ino);
  if (!file) {
    std::unique_ptr<recman::DatabaseFile> opened;
    if (int16_t status = recman::DatabaseFile::open(*path, mode != kReadOnlyMode, opened); status != kSuccess)
      return status;
    file = opened.get();
    // A file opened in the middle of a transaction joins it, unless a failed write has already
    // rolled that transaction back.
    if (in_transaction && !transaction_failure) file->hold_transaction();
    files.push_back(std::move(opened));
  }
  ++file->references;
  uint32_t id = next_handle++;
  // Read-only is kept for each handle as well as for the file, so two blocks on one file can
  // differ in what they may write.
  handles[id] = Handle{file, mode == kReadOnlyMode, {}};
  set_block_handle(block, id);
  return kSuccess;
}

int16_t RecordManager::Impl::close(PositionBlock& block) {
  auto it = handles.find(block_handle(block));
  if (it == handles.end()) return kFileNotOpen;
  // This rolls back the writes of every file in the transaction, not just this one, and must come
  // before the file can be dropped below.
  if (in_transaction) abort_transaction();
  recman::DatabaseFile* file = it->second.file;
  file->settle();
  handles.erase(it);
  block.bytes.fill(0);
  // With two blocks on a file, the first close takes the count from 2 to 1 and the file stays; the
  // second reaches 0 and destroys it.
  if (--file->references == 0) {
    std::erase_if(files, [file](const auto& f) { return f.get() == file; });
  }
  return kSuccess;
}

// Handles hold plain pointers into `files`, so they go first. next_handle keeps its value, which
// stops a block left over from before matching a file opened later.
void RecordManager::Impl::close_all() {
  if (in_transaction) abort_transaction();
  handles.clear();
  files.clear();
}

int16_t RecordManager::Impl::create(std::span<uint8_t> data, std::span<uint8_t> key) {
  recman::FileDefinition def;
  // The definition is parsed before the name is read, so when both are bad the definition's status
  // is the answer.
  if (int16_t status = recman::parse_file_definition(data, def); status != kSuccess) return status;
  std::string name = name_in(key);
  if (name.empty()) return kInvalidFileName;
  std::optional<std::string> path = fs.host_path(name);
  if (!path) return kInvalidFileName;
  // Replacing a file this program has open would pull it from under its
  // position blocks.
  struct stat st;
  if (::stat(path->c_str(), &st) == 0 && open_file(st.st_dev, st.st_ino)) return kFileLocked;
  return recman::DatabaseFile::create(*path, def);
}

int16_t RecordManager::Impl::stat(Handle& h, std::span<uint8_t> data) {
  recman::DatabaseFile& f = *h.file;
  std::optional<uint32_t> count = f.record_count;
  if (!count) {
    recman::StatementScope scope(f.count);
    int rc = f.count.step();
    if (rc != SQLITE_ROW) return f.status_of(rc);
    count = static_cast<uint32_t>(f.count.integer(0));
    // The count is kept only while unchanging_elsewhere() holds; otherwise the next Stat counts
    // the records again.
    if (f.unchanging_elsewhere()) f.record_count = count;
  }
  std::vector<uint8_t> image = recman::stat_image(f.def(), *count);
  // The size is checked before copying, so a short buffer is left untouched. In a longer one,
  // bytes past the image keep their values.
  if (data.size() < image.size()) return kDataBufferTooShort;
  std::copy(image.begin(), image.end(), data.begin());
  return kSuccess;
}

int16_t RecordManager::Impl::begin_transaction() {
  if (in_transaction) return kTransactionActive;
  in_transaction = true;
  // A failure status outlives the transaction it came from and is cleared only here, which is why
  // the other code tests in_transaction along with it.
  transaction_failure = kSuccess;
  for (const auto& f : files) f->hold_transaction();
  return kSuccess;
}

// Commits file by file until one fails, then rolls back those after it. With files A, B and C, a
// failed commit of B leaves A stored, rolls C back and returns B's status. If a write failed
// earlier, nothing is committed and that write's status is returned.
int16_t RecordManager::Impl::end_transaction() {
  if (!in_transaction) return kNoTransaction;
  in_transaction = false;
  int16_t status = transaction_failure;
  for (const auto& f : files) {
    if (!f->in_callers_transaction()) continue;
    if (status != kSuccess) {
      f->roll_back_held();
    } else if (int rc = f->commit_held(); rc != SQLITE_OK) {
      status = f->status_of(rc);
    }
  }
  return status;
}

void RecordManager::Impl::abort_transaction() {
  in_transaction = false;
  for (const auto& f : files) {
    if (f->in_callers_transaction()) f->roll_back_held();
  }
}

// Only an I/O error or a full disk takes the transaction down; a duplicate key (5) leaves its
// earlier writes pending. in_transaction stays true after the rollback, so the program must still
// send End or Abort, and the first failure is the one kept.
int16_t RecordManager::Impl::after_write(int16_t status) {
  if (in_transaction && !transaction_failure && (status == kIoError || status == kDiskFull)) {
    for (const auto& f : files) {
      if (f->in_callers_transaction()) f->roll_back_held();
    }
    transaction_failure = status;
  }
  return status;
}

RecordManager::RecordManager(const DosFs& fs) : impl_(std::make_unique<Impl>(fs)) {}
// A non-null server_ is what sends requests to the server. impl_ is built in both cases, so load()
// can set its flag without a check.
RecordManager::RecordManager(const DosFs& fs, const DatabaseChoice& choice) : impl_(std::make_unique<Impl>(fs)) {
  if (choice.on_server()) server_ = std::make_unique<recman::ServerRecordManager>(fs, choice);
}
RecordManager::~RecordManager() = default;

int16_t RecordManager::connection_status() { return server_ ? server_->connection_status() : kSuccess; }
std::string RecordManager::server_message() const { return server_ ? server_->server_message() : std::string(); }

int16_t RecordManager::call(uint16_t operation, PositionBlock& position, std::span<uint8_t> data,
                            std::span<uint8_t> key, int16_t key_number) {
  if (server_) return server_->call(operation, position, data, key, key_number);
  Impl& m = *impl_;
  if (!m.loaded) return kNotLoaded;
  switch (operation) {
    case recman_op::kOpen:
      return m.open(position, key, key_number);
    case recman_op::kCreate:
      // Despite its name, kNotInTransaction is the answer when a transaction is running, because
      // Create is not allowed inside one.
      return m.in_transaction ? kNotInTransaction : m.create(data, key);
    case recman_op::kBeginTransaction:
      return m.begin_transaction();
    case recman_op::kEndTransaction:
      return m.end_transaction();
    case recman_op::kAbortTransaction:
      if (!m.in_transaction) return kNoTransaction;
      m.abort_transaction();
      return kSuccess;
    case recman_op::kReset:
      m.close_all();
      return kSuccess;
    case recman_op::kStop:
      m.close_all();
      m.loaded = false;
      return kSuccess;
    case recman_op::kClose:
      return m.close(position);
    case recman_op::kInsert:
    case recman_op::kUpdate:
    case recman_op::kDelete:
    case recman_op::kGetEqual:
    case recman_op::kGetNext:
    case recman_op::kGetPrevious:
    case recman_op::kGetGreater:
    case recman_op::kGetGreaterOrEqual:
    case recman_op::kGetLessOrEqual:
    case recman_op::kGetFirst:
    case recman_op::kGetLast:
    case recman_op::kStat:
    case recman_op::kGetPosition:
    case recman_op::kGetDirect:
    case recman_op::kStepNext:
      break;
    default:
      // An unknown operation is refused before the block is looked at, so it gives 1 even when the
      // block is not open.
      return kInvalidOperation;
  }

  Handle* h = m.find(position);
  if (!h) return kFileNotOpen;
  if (is_write(operation) && (h->read_only || h->file->read_only())) return kAccessDenied;
  // A transaction a failed write took down stores nothing more until it ends.
  if (is_write(operation) && m.transaction_failure != kSuccess && m.in_transaction) return m.transaction_failure;
  // Refused requests have returned by now, so they do not refresh the file.
  h->file->refresh(starts_scan(operation));
  switch (operation) {
    case recman_op::kInsert:
      return m.after_write(m.insert(*h, data, key, key_number));
    case recman_op::kUpdate:
      return m.after_write(m.update(*h, data, key));
    case recman_op::kDelete:
      return m.after_write(m.erase(*h));
    case recman_op::kGetNext:
      return m.get_adjacent(*h, true, data, key);
    case recman_op::kGetPrevious:
      return m.get_adjacent(*h, false, data, key);
    case recman_op::kStat:
      return m.stat(*h, data);
    case recman_op::kGetPosition:
      return m.get_position(*h, data);
    case recman_op::kGetDirect:
      return m.get_direct(*h, data, key, key_number);
    case recman_op::kStepNext:
      return m.step_next(*h, data);
    default:
      // Get Equal, the greater and less searches, Get First and Get Last arrive here, told apart
      // by `operation`. An operation added to the first switch needs its own case above unless it
      // is a keyed search.
      return m.get_keyed(*h, operation, data, key, key_number);
  }
}

int16_t RecordManager::check_alone(std::string_view name) {
  if (server_) return server_->check_alone(name);
  if (!impl_->loaded) return kNotLoaded;
  std::optional<std::string> path = impl_->fs.host_path(name);
  if (!path) return kFileNotFound;
  // Open here: no descriptor of it is opened (closing one would drop the
  // locks SQLite holds on the file for this program).
  struct stat st;
  if (::stat(path->c_str(), &st) == 0 && impl_->open_file(st.st_dev, st.st_ino)) return kFileLocked;
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : kIoError;
  int16_t status = recman::DatabaseFile::take_alone(fd);
  ::close(fd);  // the lock goes with it
  return status;
}

int16_t RecordManager::remove(std::string_view name) {
  if (server_) return server_->remove(name);
  if (!impl_->loaded) return kNotLoaded;
  std::optional<std::string> path = impl_->fs.host_path(name);
  if (!path) return kFileNotFound;
  struct stat st;
  if (::stat(path->c_str(), &st) == 0 && impl_->open_file(st.st_dev, st.st_ino)) return kFileLocked;
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : kAccessDenied;
  // This checks the opened descriptor rather than the name, since the path may have come to mean
  // another file after the stat above.
  const bool ours_open = ::fstat(fd, &st) == 0 && impl_->open_file(st.st_dev, st.st_ino);
  // The lock proves that no other program has the file open while it goes.
  if (ours_open) {
    ::close(fd);
    return kFileLocked;
  }
  if (int16_t status = recman::DatabaseFile::take_alone(fd); status != kSuccess) {
    ::close(fd);
    return status;
  }
  // This is tested before anything is deleted, so a refusal leaves the database and its side files
  // in place.
  if (recman::read_only_place(*path)) {
    ::close(fd);
    return kAccessDenied;
  }
  // The side files go while the lock is still held. SQLite could otherwise apply a journal left
  // beside the name to a new database created there.
  recman::remove_side_files(*path);
  int16_t status = kSuccess;
  if (::unlink(path->c_str()) != 0)
    status = errno == EACCES || errno == EPERM || errno == EROFS ? kAccessDenied : kIoError;
  ::close(fd);
  return status;
}

void RecordManager::load() {
  if (server_) server_->load();
  impl_->loaded = true;
}
bool RecordManager::loaded() const { return server_ ? server_->loaded() : impl_->loaded; }

}  // namespace platform
