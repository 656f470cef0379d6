// The server backend's dispatch, Open/Close/Create/Stat/Reset/Stop, remove
// and check_alone, the caller's transactions, and how a request meets a lost
// connection.
#include "platform/recman/server_record_manager.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/recman/server_names.h"
#include "platform/recman/server_state.h"

namespace platform::recman {

using namespace recman_status;

namespace {

constexpr uint8_t kBlockTag[4] = {'Q', 'v', 'P', 'g'};
constexpr int16_t kReadOnlyMode = -2;
// How long an open waits for a program that has the table to itself
// (a Create or remove takes it only briefly).
constexpr auto kOpenWait = std::chrono::seconds(2);

// Gives the handle number stored in the caller's block, low byte first (bytes 4, 1, 0, 0 are 260),
// or 0 when the tag is not there.
uint32_t block_handle(const PositionBlock& block) {
  if (std::memcmp(block.bytes.data(), kBlockTag, 4) != 0) return 0;
  uint32_t id = 0;
  for (int i = 0; i < 4; ++i) id |= uint32_t(block.bytes[4 + i]) << (8 * i);
  return id;
}

void set_block_handle(PositionBlock& block, uint32_t id) {
  // Clears whatever an earlier use left in the rest of the block.
  block.bytes.fill(0);
  std::memcpy(block.bytes.data(), kBlockTag, 4);
  for (int i = 0; i < 4; ++i) block.bytes[4 + i] = uint8_t(id >> (8 * i));
}

std::string name_in(std::span<const uint8_t> key) {
  // The name ends at the first NUL; a key buffer without one is taken whole.
  auto end = std::find(key.begin(), key.end(), uint8_t{0});
  return std::string(key.begin(), end);
}

std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

bool is_write(uint16_t op) {
  return op == recman_op::kInsert || op == recman_op::kUpdate || op == recman_op::kDelete;
}

// The SQLSTATEs of a schema or catalog not there: nothing was ever created.
bool missing_catalog(const ServerResult& r) {
  const char* state = r.get() ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
  return state && (std::strcmp(state, "42P01") == 0 || std::strcmp(state, "3F000") == 0);
}

}  // namespace

// --- connection ------------------------------------------------------------

int16_t ServerRecordManager::State::reconnect() {
  // The one way to a new session for open files: connecting alone would leave their tables without
  // the locks that keep Create and remove out.
  if (int16_t status = conn.reconnect(); status != kSuccess) return status;
  // Session locks died with the old session, so every open file needs its own again; with no file
  // open there is nothing to take.
  locks_missing = !files.empty();
  return take_locks();
}

int16_t ServerRecordManager::State::take_locks() {
  // Cheap when nothing is missing, so each request can call it first. The flag drops only after
  // every lock is held, which makes a refused attempt start over at the next request.
  if (!locks_missing) return kSuccess;
  // Locks are counted per session: whatever this session holds goes first,
  // so each table ends up held once.
  if (!conn.run_text("SELECT pg_advisory_unlock_all()")) return failed();
  for (const auto& f : files) {
    ServerParams p;
    p.add(f->lock);
    ServerResult r;
    if (!conn.run("lock_shared", "SELECT pg_try_advisory_lock_shared($1::int8)", p, r)) return failed();
    // A binary boolean is a single byte, 1 for true.
    if (r.rows() != 1 || r.bytes(0, 0).empty() || r.bytes(0, 0)[0] != 1) {
      // Gives back the locks taken before the refused one, so the session does not hold some of
      // its files and not others.
      conn.run_text("SELECT pg_advisory_unlock_all()");
      conn.set_message("another program has the file to itself");
      return kFileLocked;
    }
  }
  locks_missing = false;
  return kSuccess;
}

int16_t ServerRecordManager::State::take_down(int16_t status) {
  // The first failure sticks: later ones return it unchanged and do not roll back again.
  // in_transaction stays set, so writes keep being refused until the caller ends or aborts.
  if (transaction_failure) return transaction_failure;
  // The server's side of the transaction is gone or aborted: what the
  // caller stored since Begin is not stored, and End says so. The message
  // is the failure's, not the rollback's.
  if (!conn.lost()) {
    const std::string said = conn.message();
    conn.run_text("ROLLBACK");
    conn.set_message(said);
  }
  // Asked again here because the connection can also go during the rollback.
  transaction_failure = conn.lost() ? kIoError : status;
  return transaction_failure;
}

int16_t ServerRecordManager::State::failed() {
  // Reads the status of the connection's last failure, so call it right after the statement that
  // failed, before another one runs. Inside the caller's transaction a lost connection, an I/O
  // error or a full disk ends the whole transaction; other failures, such as a duplicate key, are
  // left for writing() to confine.
  int16_t status = conn.failure_status();
  if (in_transaction && (conn.lost() || status == kIoError || status == kDiskFull)) return take_down(status);
  return conn.lost() ? kIoError : status;
}

int16_t ServerRecordManager::State::reading(const std::function<int16_t()>& body) {
  // The body may run twice, so it must fill its results afresh each time and have no effect that a
  // second run would double. Inside the caller's transaction there is no reconnect, since a new
  // session would not know what was stored since Begin.
  if (!conn.connected() && !in_transaction) {
    if (int16_t status = reconnect(); status != kSuccess) return status;
  }
  // Needed even when connected: an earlier reconnect may have succeeded while its locks were
  // refused.
  if (int16_t status = take_locks(); status != kSuccess) return status;
  int16_t status = body();
  if (conn.lost() && !in_transaction) {
    if (int16_t again = reconnect(); again != kSuccess) return again;
    status = body();
  }
  // A read refused inside the caller's transaction (no permission, say)
  // aborts it on the server, whatever its status: nothing more is stored.
  if (in_transaction && PQtransactionStatus(conn.raw()) == PQTRANS_INERROR) take_down(kIoError);
  // A second run that succeeds should not leave the first one's error text behind.
  if (status == kSuccess) conn.clear_message();
  // A read that broke the caller's transaction still returns its own status; the transaction's
  // failure shows at the next write or at End.
  return status;
}

int16_t ServerRecordManager::State::writing(const std::function<int16_t()>& body) {
  // Inside the caller's transaction a savepoint fences the write, and the caller's End decides
  // whether it stays. Otherwise the write gets a transaction of its own, committed here. Either
  // way the body only reports a status and must not commit or roll back itself.
  if (in_transaction) {
    if (transaction_failure) return transaction_failure;
    if (!conn.run_text("SAVEPOINT qv_write")) return failed();
    int16_t status = body();
    if (status == kSuccess) {
      if (!conn.run_text("RELEASE SAVEPOINT qv_write")) return failed();
      conn.clear_message();
      return kSuccess;
    }
    if (conn.lost() || status == kIoError || status == kDiskFull) return take_down(status);
    // Undoes this write alone: after a duplicate key on a third insert, the first two are still
    // there for End to commit. Without it the server would refuse every further statement of the
    // transaction.
    conn.run_text("ROLLBACK TO SAVEPOINT qv_write");
    return status;
  }
  for (int attempt = 0;; ++attempt) {
    if (!conn.connected()) {
      if (int16_t status = reconnect(); status != kSuccess) return status;
    }
    if (int16_t status = take_locks(); status != kSuccess) return status;
    int16_t status = kSuccess;
    if (!conn.run_text("BEGIN")) {
      status = failed();
    } else {
      status = body();
      if (status == kSuccess) {
        // A failed commit is not repeated: the server may have committed before the answer got
        // lost, and a second run could then store the record twice.
        if (!conn.run_text("COMMIT")) return failed();  // lost at the commit: 2
        conn.clear_message();
        return kSuccess;
      }
    }
    // Lost before the commit: the server rolled the transaction back, so
    // nothing was written and the request may run once more.
    if (conn.lost() && attempt == 0) {
      // One repeat at most; a connection lost on the second attempt as well ends with that
      // attempt's status.
      if (int16_t again = reconnect(); again != kSuccess) return again;
      continue;
    }
    if (!conn.lost()) {
      // The rollback is a statement too, so the message the caller should see is set aside and put
      // back after it.
      std::string kept = conn.message();
      conn.run_text("ROLLBACK");
      conn.set_message(kept);
    }
    return status;
  }
}

// --- open files ------------------------------------------------------------

std::optional<std::string> ServerRecordManager::State::table_of(std::string_view dos) const {
  // The drive and folder only decide whether the name exists at all; the table comes from the last
  // component.
  if (!fs.host_path(dos)) return std::nullopt;
  return table_for_file(dos);
}

ServerHandle* ServerRecordManager::State::find(const PositionBlock& block) {
  // A block never opened, already closed or from before a reset yields a number the map does not
  // hold, hence null.
  auto it = handles.find(block_handle(block));
  return it == handles.end() ? nullptr : &it->second;
}

ServerFile* ServerRecordManager::State::open_file(std::span<const uint8_t> name) const {
  for (const auto& f : files) {
    // Names are compared as table_for_file and file_for_table leave them, so "form.fex" and
    // "C:\FORM.FEX" meet as the same bytes.
    if (std::equal(f->name.begin(), f->name.end(), name.begin(), name.end())) return f.get();
  }
  return nullptr;
}

int16_t ServerRecordManager::State::open(PositionBlock& block, std::span<uint8_t> key, int16_t mode) {
  // A block may be opened again without a Close; its old handle goes first so that the file's
  // reference count stays right.
  if (find(block)) close(block);
  std::string dos = name_in(key);
  if (dos.empty()) return kInvalidFileName;
  if (!fs.host_path(dos)) return kFileNotFound;
  std::optional<std::string> table = table_for_file(dos);
  if (!table) return kInvalidFileName;
  // The trip through the table name and back gives the one spelling used as catalog key: upper
  // case, no folder. It always has a value here, as the table was just made by the forward
  // mapping.
  std::vector<uint8_t> name = bytes_of(*file_for_table(*table));
  ServerFile* file = open_file(name);
  // A file already open in this program is shared: the new handle uses the same definition,
  // statements and server lock, and only the reference count grows.
  if (!file) {
    // Built aside and added to the list only once everything succeeded, so a failed open leaves no
    // file behind. take_locks() does not know it yet; the body below takes its lock itself, and
    // takes it again if it runs on a new session.
    auto opened = std::make_unique<ServerFile>();
    opened->name = name;
    opened->table = schema() + "." + conn.quote(*table);
    opened->lock = lock_key(choice.schema, *table);
    int16_t status = reading([&]() -> int16_t {
      ServerParams p;
      p.add(opened->lock);
      ServerResult r;
      // Polls every 20 ms instead of blocking in the server, so the wait ends after about two
      // seconds with a status the caller can handle. The lock comes before the definition is read,
      // which keeps another program from replacing the table in between.
      const auto until = std::chrono::steady_clock::now() + kOpenWait;
      for (;;) {
        if (!conn.run("lock_shared", "SELECT pg_try_advisory_lock_shared($1::int8)", p, r)) return failed();
        if (r.rows() == 1 && !r.bytes(0, 0).empty() && r.bytes(0, 0)[0] == 1) break;
        if (std::chrono::steady_clock::now() >= until) {
          conn.set_message("another program has the file to itself");
          return kFileLocked;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ServerParams q;
      q.add(std::span<const uint8_t>(name));
      ServerResult d;
      int16_t found = kSuccess;
      if (!conn.run("definition", "SELECT definition FROM " + catalog() + " WHERE file = $1::bytea", q, d)) {
        // With no catalog table or schema, no file was ever created there, which to the caller is
        // a file not found.
        found = missing_catalog(d) ? kFileNotFound : failed();
      } else if (d.rows() != 1) {
        found = kFileNotFound;
      } else {
        std::span<const uint8_t> bytes = d.bytes(0, 0);
        // The parsed definition must account for every stored byte; a different length means the
        // row holds something else.
        if (parse_file_definition(bytes, opened->def) != kSuccess || opened->def.bytes.size() != bytes.size())
          found = kNotARecordManagerFile;
      }
      // The file will not join the list, so nobody would release its lock later. On a lost
      // connection it went with the session.
      if (found != kSuccess && !conn.lost()) {
        ServerResult u;
        conn.run("unlock_shared", "SELECT pg_advisory_unlock_shared($1::int8)", p, u);
      }
      return found;
    });
    if (status != kSuccess) return status;
    // Named after the table and its definition: a table opened again uses
    // what this session prepared for it, and one created anew with another
    // definition gets statements of its own.
    const std::string bytes(opened->def.bytes.begin(), opened->def.bytes.end());
    // lock_key serves as a plain hash here, not as a lock. The unsigned cast keeps a minus sign
    // out of the statement names.
    opened->tag = "q" + std::to_string(static_cast<uint64_t>(lock_key(*table, bytes))) + "_";
    opened->make_statements(catalog());
    file = opened.get();
    files.push_back(std::move(opened));
  }
  ++file->references;
  uint32_t id = next_handle++;
  // The handle points into the file list, so a file must outlive its handles; the reference count
  // sees to that.
  handles[id] = ServerHandle{file, mode == kReadOnlyMode, {}};
  set_block_handle(block, id);
  return kSuccess;
}

int16_t ServerRecordManager::State::close(PositionBlock& block) {
  auto it = handles.find(block_handle(block));
  if (it == handles.end()) return kFileNotOpen;
  // Before the unlock, not after: a transaction in an error state would refuse that statement.
  // Session locks themselves survive a rollback.
  if (in_transaction) abort_transaction();
  ServerFile* file = it->second.file;
  handles.erase(it);
  block.bytes.fill(0);
  // Only the last handle gives up the lock and the file. Without a connection there is no lock
  // left to give up.
  if (--file->references == 0) {
    if (conn.connected()) {
      ServerParams p;
      p.add(file->lock);
      ServerResult r;
      conn.run("unlock_shared", "SELECT pg_advisory_unlock_shared($1::int8)", p, r);
    }
    std::erase_if(files, [file](const auto& f) { return f.get() == file; });
  }
  return kSuccess;
}

void ServerRecordManager::State::close_all() {
  if (in_transaction) abort_transaction();
  // Handles go before the files they point to.
  handles.clear();
  if (conn.connected() && !files.empty()) conn.run_text("SELECT pg_advisory_unlock_all()");
  files.clear();
}

int16_t ServerRecordManager::State::create(std::span<uint8_t> data, std::span<uint8_t> key) {
  FileDefinition def;
  // A bad definition is refused before the server is asked anything, so an existing table stays as
  // it is.
  if (int16_t status = parse_file_definition(data, def); status != kSuccess) return status;
  std::string dos = name_in(key);
  std::optional<std::string> table = dos.empty() ? std::nullopt : table_of(dos);
  if (!table) return kInvalidFileName;
  std::vector<uint8_t> name = bytes_of(*file_for_table(*table));
  // The server would not catch this one: locks of the same session do not conflict, so
  // lock_alone() would succeed over our own shared lock.
  if (open_file(name)) return kFileLocked;
  const int64_t lock = lock_key(choice.schema, *table);
  const std::string quoted = conn.quote(*table);
  const std::string t = schema() + "." + quoted;
  int16_t status = writing([&]() -> int16_t {
    // Taken first and held to the end of the transaction, so no other program can open the table
    // while it is being replaced.
    if (int16_t alone = lock_alone(lock); alone != kSuccess) return alone;
    // The schema must exist before the catalog, and the old table must go before the new one is
    // made. PostgreSQL rolls back definitions as well, so a failure at any step leaves the former
    // file whole.
    if (!conn.run_text("CREATE SCHEMA IF NOT EXISTS " + schema()) ||
        !conn.run_text("CREATE TABLE IF NOT EXISTS " + catalog() +
                       " (file bytea PRIMARY KEY, definition bytea NOT NULL, last_position int8 NOT NULL)") ||
        !conn.run_text("DROP TABLE IF EXISTS " + t) ||
        !conn.run_text(server_sql::create_table(t, quoted, def)))
      return failed();
    ServerParams p;
    p.add(std::span<const uint8_t>(name));
    p.add(std::span<const uint8_t>(def.bytes));
    ServerResult r;
    // Creating over an existing file reuses its catalog row and starts its positions again from 0,
    // as the new table is empty.
    if (!conn.run("catalog_put",
                  "INSERT INTO " + catalog() +
                      " (file, definition, last_position) VALUES ($1::bytea, $2::bytea, 0)"
                      " ON CONFLICT (file) DO UPDATE SET definition = excluded.definition, last_position = 0",
                  p, r))
      return failed();
    return kSuccess;
  });
  return status;
}

int16_t ServerRecordManager::State::stat(ServerHandle& h, std::span<uint8_t> data) {
  ServerFile& f = *h.file;
  std::vector<uint8_t> image;
  int16_t status = reading([&]() -> int16_t {
    ServerParams p;
    ServerResult r;
    if (!conn.run(f.count.name, f.count.sql, p, r)) return failed();
    // The definition comes from the open file, the record count fresh from the server at each
    // call.
    image = stat_image(f.def, static_cast<uint32_t>(r.integer(0, 0)));
    return kSuccess;
  });
  if (status != kSuccess) return status;
  // All or nothing: a short buffer is left untouched.
  if (data.size() < image.size()) return kDataBufferTooShort;
  std::copy(image.begin(), image.end(), data.begin());
  return kSuccess;
}

int16_t ServerRecordManager::State::lock_alone(int64_t lock) {
  // Call it inside a transaction, since this lock lasts as long as the transaction and needs no
  // unlock. It conflicts with the shared lock every open file holds, and unlike an open it does
  // not wait: one other program with the file open is enough for a refusal.
  ServerParams p;
  p.add(lock);
  ServerResult r;
  if (!conn.run("lock_alone", "SELECT pg_try_advisory_xact_lock($1::int8)", p, r)) return failed();
  if (r.rows() != 1 || r.bytes(0, 0).empty() || r.bytes(0, 0)[0] != 1) {
    conn.set_message("another program has the file open");
    return kFileLocked;
  }
  return kSuccess;
}

int16_t ServerRecordManager::State::take_alone(std::string_view dos, bool then_remove) {
  std::optional<std::string> table = table_of(dos);
  if (!table) return kFileNotFound;
  std::vector<uint8_t> name = bytes_of(*file_for_table(*table));
  // Our own shared lock would not stop lock_alone(), so files open in this program are checked
  // here.
  if (open_file(name)) return kFileLocked;
  const int64_t lock = lock_key(choice.schema, *table);
  // One transaction: the lock that proves no program has the table open
  // lasts until the table is gone, and goes with the commit.
  return writing([&]() -> int16_t {
    ServerParams q;
    q.add(std::span<const uint8_t>(name));
    ServerResult d;
    // Existence comes before the lock, so a missing file is reported as not found and not as
    // locked.
    if (!conn.run("exists", "SELECT 1 FROM " + catalog() + " WHERE file = $1::bytea", q, d))
      return missing_catalog(d) ? kFileNotFound : failed();
    if (d.rows() != 1) return kFileNotFound;
    if (int16_t alone = lock_alone(lock); alone != kSuccess) return alone;
    // For a mere check the lock is given back when the transaction ends, so the answer holds for
    // that moment only.
    if (!then_remove) return kSuccess;
    // Table and catalog row go in one transaction, so neither can remain without the other.
    if (!conn.run_text("DROP TABLE IF EXISTS " + schema() + "." + conn.quote(*table))) return failed();
    ServerResult gone;
    if (!conn.run("catalog_drop", "DELETE FROM " + catalog() + " WHERE file = $1::bytea", q, gone)) return failed();
    return kSuccess;
  });
}

// --- the caller's transactions ----------------------------------------------

int16_t ServerRecordManager::State::begin_transaction() {
  if (in_transaction) return kTransactionActive;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The connection can look alive until a statement fails on it, so the second attempt always
    // reconnects. Repeating is harmless because nothing has been stored yet.
    if (!conn.connected() || attempt == 1) {
      if (int16_t status = reconnect(); status != kSuccess) return status;
    }
    if (conn.run_text("BEGIN")) {
      // Set only after the server accepted BEGIN; until then failed() must not treat an error as
      // the end of a caller's transaction.
      in_transaction = true;
      transaction_failure = kSuccess;
      conn.clear_message();
      return kSuccess;
    }
    if (!conn.lost()) return failed();
  }
  return kIoError;
}

int16_t ServerRecordManager::State::end_transaction() {
  if (!in_transaction) return kNoTransaction;
  // Cleared before the outcome is known: whatever End returns, the transaction is over and a new
  // Begin is possible. It also keeps failed() below from rolling back a transaction that no longer
  // exists.
  in_transaction = false;
  // take_down() already ended the server's side, so there is nothing to commit and the caller
  // learns why.
  if (transaction_failure != kSuccess) return transaction_failure;
  if (!conn.run_text("COMMIT")) return failed();
  return kSuccess;
}

void ServerRecordManager::State::abort_transaction() {
  in_transaction = false;
  // After a recorded failure the rollback has been done or the session is gone.
  if (!transaction_failure && conn.connected()) conn.run_text("ROLLBACK");
}

// --- the interface ----------------------------------------------------------

ServerRecordManager::ServerRecordManager(const DosFs& fs, const DatabaseChoice& choice)
    : state_(std::make_unique<State>(fs, choice)) {
  // The result is not looked at: an unreachable server does not stop construction, and later
  // requests try to connect again.
  state_->conn.ensure();
}

ServerRecordManager::~ServerRecordManager() {
  // What the caller never ended is not stored.
  if (state_->in_transaction) state_->abort_transaction();
}

int16_t ServerRecordManager::call(uint16_t operation, PositionBlock& position, std::span<uint8_t> data,
                                  std::span<uint8_t> key, int16_t key_number) {
  State& m = *state_;
  // Until load() is called, and again after Stop, every operation ends here.
  if (!m.loaded) return kNotLoaded;
  // Two steps: this switch finishes the operations that need no open handle or look it up
  // themselves, and turns away unknown ones. The rest leave it for the handle checks below, so an
  // unknown operation is reported as such even with a block that is not open.
  switch (operation) {
    case recman_op::kOpen:
      return m.open(position, key, key_number);
    case recman_op::kCreate:
      // Refused before the data or the name is looked at.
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
      return kInvalidOperation;
  }
  ServerHandle* h = m.find(position);
  if (!h) return kFileNotOpen;
  if (is_write(operation) && h->read_only) return kAccessDenied;
  // Stops a write before its own code runs; reads are let through.
  if (is_write(operation) && m.in_transaction && m.transaction_failure != kSuccess) return m.transaction_failure;
  switch (operation) {
    case recman_op::kInsert:
      return m.insert(*h, data, key, key_number);
    case recman_op::kUpdate:
      return m.update(*h, data, key);
    case recman_op::kDelete:
      return m.erase(*h);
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
      // Takes the remaining lookups: equal, greater, greater or equal, less or equal, first and
      // last.
      return m.get_keyed(*h, operation, data, key, key_number);
  }
}

int16_t ServerRecordManager::remove(std::string_view name) {
  if (!state_->loaded) return kNotLoaded;
  return state_->take_alone(name, true);
}

int16_t ServerRecordManager::check_alone(std::string_view name) {
  if (!state_->loaded) return kNotLoaded;
  return state_->take_alone(name, false);
}

void ServerRecordManager::load() { state_->loaded = true; }
bool ServerRecordManager::loaded() const { return state_->loaded; }

int16_t ServerRecordManager::connection_status() {
  // A live connection is judged by what the client library last knew, without asking the server. A
  // reconnect also takes back the locks of open files, so the status can be kFileLocked although
  // the server was reached.
  return state_->conn.connected() ? kSuccess : state_->reconnect();
}

std::string ServerRecordManager::server_message() const { return state_->conn.message(); }

}  // namespace platform::recman
