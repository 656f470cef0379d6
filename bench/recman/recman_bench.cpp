// Speed of the record manager against hand-written SQLite doing the same
// work: records of 3,898 bytes with two keys (the second through an
// upper-case sequence), inserted one transaction each, read by key, scanned
// in key order, updated and deleted, each update and delete only while the
// record is still the version read (as two programs sharing a file need).
//
//   recman_bench [RECORDS] [DIRECTORY] [ROUNDS]
//   (100000 records in /tmp, 2 rounds by default). Each round runs both
//   sides, alternating which goes first; each figure is the best round's.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"

namespace {

namespace op = platform::recman_op;

constexpr int kRecordLength = 3898;
// kKey1Pos counts from 1, as the file definition wants it, so code that indexes a buffer subtracts
// 1: key 0 is bytes 0 to 11 and key 1 bytes 12 to 42.
constexpr int kKey0 = 12, kKey1Pos = 13, kKey1 = 31;

// The three lists hold indexes into key0 and key1, not keys. One workload is built per run and
// handed to every side, so all of them do the same operations in the same order.
struct Workload {
  std::vector<std::string> key0, key1;  // per record
  std::vector<int> lookups, updates, deletes;
};

Workload make_workload(int n) {
  // The fixed seed gives the same keys and the same order of work on each run with the same number
  // of records, so figures from two runs can be compared.
  std::mt19937 rng(7);
  Workload w;
  const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < n; ++i) {
    char k0[kKey0 + 1];
    // The generator yields 32 bits, so the number has at most ten digits and is padded to eleven:
    // 42 becomes 00000000042. With its terminating zero that is exactly the 12 bytes of key 0, and
    // the next line keeps the zero by giving the length.
    std::snprintf(k0, sizeof k0, "%011u", unsigned(rng() % 100000000000ull));
    w.key0.emplace_back(k0, kKey0);
    std::string k1(kKey1, '\0');
    // Only the first 20 of the 31 bytes are letters; the rest stay zero. Mixed case makes the
    // upper-case sequence do real work.
    for (int j = 0; j < 20; ++j) k1[size_t(j)] = letters[rng() % 52];
    w.key1.push_back(k1);
  }
  for (int i = 0; i < n; ++i) w.lookups.push_back(int(rng() % unsigned(n)));
  int changes = std::max(1, n / 10);
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  // Updates and deletes are neighbouring slices of one shuffled list, so no index appears twice or
  // in both. With 100000 records each gets 10000, and the min keeps the second slice inside the
  // list when n is tiny.
  std::shuffle(order.begin(), order.end(), rng);
  w.updates.assign(order.begin(), order.begin() + changes);
  w.deletes.assign(order.begin() + changes, order.begin() + std::min(n, 2 * changes));
  return w;
}

// Overwrites the whole buffer, so nothing of the previous record remains; the keys go in after the
// filler, which would otherwise wipe them out. rec must hold at least 43 bytes.
void fill_record(std::vector<uint8_t>& rec, const Workload& w, int i, char filler) {
  std::memset(rec.data(), filler, rec.size());
  std::memcpy(rec.data(), w.key0[size_t(i)].data(), kKey0);
  std::memcpy(rec.data() + kKey1Pos - 1, w.key1[size_t(i)].data(), kKey1);
}

// Wall-clock and processor time (user and system) of one phase: on a
// shared machine the processor time shows the work done when the clock
// also counts waiting for other programs.
struct Timing {
  double wall = 0, cpu = 0;
};

double cpu_seconds() {
  rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Both clocks are read before and after f, and the braces guarantee that the wall clock is read
// first at the end. f runs once, so each figure covers a whole phase and not a single operation.
Timing seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  double c0 = cpu_seconds();
  f();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpu_seconds() - c0};
}

// Ends the whole process at the first failure, so no figures are printed from a run that went
// wrong. It is a plain function and not assert because its arguments do the measured work and must
// run in every build.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "recman_bench: %s failed\n", what);
    std::exit(1);
  }
}

struct Result {
  Timing insert, get, scan, update, erase;
  // These last two members have no initial value of their own, so a Result has to be created with
  // {} before scanned is counted up.
  long scanned;
  double bytes_per_record;
};

// ---- through the record manager ------------------------------------------

Result run_recman(const std::string& dir, const Workload& w) {
  int n = int(w.key0.size());
  platform::DosFs fs(dir);
  platform::RecordManager rm(fs);
  std::vector<uint8_t> def(4096, 0), key(80, 0), data(4096, 0);
  // Stores a 16-bit number low byte first: 3898 is 0x0F3A and becomes 3A 0F.
  auto word = [&](size_t off, int v) {
    def[off] = uint8_t(v);
    def[off + 1] = uint8_t(v >> 8);
  };
  word(0, kRecordLength);
  word(2, 4096);
  word(4, 2);
  // The two key descriptions are 16 bytes each, at 16 and 32, and begin with position, length and
  // flags. The sequence that key 1 goes through follows at 48.
  word(16, 1), word(18, kKey0), word(20, 3);
  word(32, kKey1Pos), word(34, kKey1), word(36, 35);
  def[48] = 0xAC;
  std::memcpy(&def[49], "UPPER   ", 8);
  // The table has one entry per byte value: 97 (a) maps to 65 (A), and whatever is not a
  // lower-case letter maps to itself.
  for (int i = 0; i < 256; ++i) def[57 + size_t(i)] = uint8_t(i >= 'a' && i <= 'z' ? i - 32 : i);
  platform::PositionBlock pb;
  std::string name = "BENCH.FE";
  // Create and open take the file name in the key buffer, with its terminating zero; after that
  // the same buffer carries key values.
  std::memcpy(key.data(), name.c_str(), name.size() + 1);
  check(rm.call(op::kCreate, pb, def, key, 0) == 0, "create");
  check(rm.call(op::kOpen, pb, data, key, -1) == 0, "open");
  auto set_key = [&](const std::string& k) {
    // Clearing all 80 bytes removes what the file name or an earlier call left behind the 12 bytes
    // of the key.
    std::fill(key.begin(), key.end(), 0);
    std::memcpy(key.data(), k.data(), k.size());
  };
  Result r{};
  r.insert = seconds([&] {
    for (int i = 0; i < n; ++i) {
      fill_record(data, w, i, 'x');
      check(rm.call(op::kInsert, pb, data, key, 0) == 0, "insert");
    }
  });
  r.get = seconds([&] {
    for (int i : w.lookups) {
      set_key(w.key0[size_t(i)]);
      check(rm.call(op::kGetEqual, pb, data, key, 0) == 0, "get equal");
    }
  });
  r.scan = seconds([&] {
    // Any status other than 0 ends the loop. It is not passed to check, because running out of
    // records is the normal way to finish.
    for (int16_t s = rm.call(op::kGetFirst, pb, data, key, 0); s == 0;
         s = rm.call(op::kGetNext, pb, data, key, 0))
      ++r.scanned;
  });
  r.update = seconds([&] {
    for (int i : w.updates) {
      set_key(w.key0[size_t(i)]);
      // The update names no record: it applies to the one this get has just made current in pb, so
      // the two calls must stay together and use the same position block.
      check(rm.call(op::kGetEqual, pb, data, key, 0) == 0, "get for update");
      // Byte 12 is the first of key 1, so that key's index entry has to move as well; byte 100
      // lies outside both keys. Key 0 is left alone.
      data[kKey1Pos - 1] = 'U';
      data[100] = 'u';
      check(rm.call(op::kUpdate, pb, data, key, 0) == 0, "update");
    }
  });
  r.erase = seconds([&] {
    for (int i : w.deletes) {
      set_key(w.key0[size_t(i)]);
      check(rm.call(op::kGetEqual, pb, data, key, 0) == 0, "get for delete");
      check(rm.call(op::kDelete, pb, data, key, 0) == 0, "delete");
    }
  });
  check(rm.call(op::kClose, pb, data, key, 0) == 0, "close");
  // Read after the close and divided by the number inserted, although a tenth of the records has
  // been deleted by then; run_raw reckons the same way.
  r.bytes_per_record = double(std::filesystem::file_size(dir + "/" + name)) / n;
  return r;
}

// ---- hand-written SQLite -------------------------------------------------

struct Stmt {
  Stmt(sqlite3* db, const char* sql) {
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
  }
  // Finalizing a null statement does nothing, which run_raw relies on when it finalizes find by
  // hand.
  ~Stmt() { sqlite3_finalize(s); }
  sqlite3_stmt* s = nullptr;
};

// `exclusive`: SQLite keeps its locks for the whole session, which keeps
// every other program out, readers too; otherwise it takes them for each
// transaction, as the record manager must so that other programs can read.
Result run_raw(const std::string& dir, const Workload& w, bool exclusive) {
  int n = int(w.key0.size());
  std::string path = dir + "/RAW.DB";
  // The shared and the exclusive run use the same path, so the database of the one before has to
  // go first.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "raw open");
  // This comes before the switch to WAL, so that SQLite can keep the WAL index in its own memory
  // instead of a shared file.
  if (exclusive) check(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK,
                       "raw locking");
  // The page size has to be set first: it can no longer be changed once the database is in WAL
  // mode.
  check(sqlite3_exec(db,
                     "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE records(pos INTEGER PRIMARY KEY, ver INTEGER NOT NULL DEFAULT 1,"
                     " data BLOB NOT NULL, k0 BLOB NOT NULL, k1 BLOB NOT NULL);"
                     "CREATE INDEX records_k0 ON records(k0); CREATE INDEX records_k1 ON records(k1);",
                     nullptr, nullptr, nullptr) == SQLITE_OK,
        "raw schema");
  Result r{};
  std::vector<uint8_t> rec(kRecordLength), out(4096);
  uint8_t upper[kKey1];
  // Leaves its result in upper, which the statements bind without copying, so it must run after
  // the last change to the record and before the step.
  auto key1_of = [&](const uint8_t* record) {
    for (int i = 0; i < kKey1; ++i) upper[i] = uint8_t(std::toupper(record[kKey1Pos - 1 + i]));
  };
  {
    Stmt ins(db, "INSERT INTO records(data, k0, k1) VALUES(?1, ?2, ?3)");
    r.insert = seconds([&] {
      for (int i = 0; i < n; ++i) {
        fill_record(rec, w, i, 'x');
        key1_of(rec.data());
        // SQLITE_STATIC means that SQLite keeps only the pointer, so rec and upper must stay
        // unchanged until the step is done. With no BEGIN around it, each step is a transaction of
        // its own.
        sqlite3_bind_blob(ins.s, 1, rec.data(), kRecordLength, SQLITE_STATIC);
        sqlite3_bind_blob(ins.s, 2, rec.data(), kKey0, SQLITE_STATIC);
        sqlite3_bind_blob(ins.s, 3, upper, kKey1, SQLITE_STATIC);
        check(sqlite3_step(ins.s) == SQLITE_DONE, "raw insert");
        sqlite3_reset(ins.s);
      }
    });
  }
  // k0 is not unique, as two random keys may be equal; ordering by pos then picks the record
  // inserted first.
  Stmt find(db, "SELECT pos, data, ver FROM records WHERE k0 = ?1 ORDER BY k0, pos LIMIT 1");
  int64_t version = 0;  // of the record the last lookup read
  auto lookup = [&](int i) {
    sqlite3_bind_blob(find.s, 1, w.key0[size_t(i)].data(), kKey0, SQLITE_STATIC);
    check(sqlite3_step(find.s) == SQLITE_ROW, "raw get");
    // The blob belongs to the statement and is gone after the reset, so everything is copied out
    // before it. The reset also ends the read, which would otherwise stay open across the write
    // that follows.
    std::memcpy(out.data(), sqlite3_column_blob(find.s, 1), size_t(sqlite3_column_bytes(find.s, 1)));
    int64_t pos = sqlite3_column_int64(find.s, 0);
    version = sqlite3_column_int64(find.s, 2);
    sqlite3_reset(find.s);
    return pos;
  };
  r.get = seconds([&] {
    for (int i : w.lookups) lookup(i);
  });
  {
    Stmt scan(db, "SELECT data FROM records ORDER BY k0, pos");
    r.scan = seconds([&] {
      while (sqlite3_step(scan.s) == SQLITE_ROW) {
        // The copy is part of the work compared, since the record manager also delivers every
        // record into the caller's buffer.
        std::memcpy(out.data(), sqlite3_column_blob(scan.s, 0), size_t(sqlite3_column_bytes(scan.s, 0)));
        ++r.scanned;
      }
    });
  }
  {
    Stmt upd(db, "UPDATE records SET data = ?1, k1 = ?2, ver = ver + 1 WHERE pos = ?3 AND ver = ?4");
    r.update = seconds([&] {
      for (int i : w.updates) {
        int64_t pos = lookup(i);
        out[kKey1Pos - 1] = 'U';
        out[100] = 'u';
        key1_of(out.data());
        sqlite3_bind_blob(upd.s, 1, out.data(), kRecordLength, SQLITE_STATIC);
        sqlite3_bind_blob(upd.s, 2, upper, kKey1, SQLITE_STATIC);
        sqlite3_bind_int64(upd.s, 3, pos);
        sqlite3_bind_int64(upd.s, 4, version);
        // An update that matches no row still ends in SQLITE_DONE; only the change count shows
        // that the row was there with the version read.
        check(sqlite3_step(upd.s) == SQLITE_DONE && sqlite3_changes(db) == 1, "raw update");
        sqlite3_reset(upd.s);
      }
    });
  }
  {
    Stmt del(db, "DELETE FROM records WHERE pos = ?1 AND ver = ?2");
    r.erase = seconds([&] {
      for (int i : w.deletes) {
        // lookup also sets version, so this line must come before the one that binds it.
        sqlite3_bind_int64(del.s, 1, lookup(i));
        sqlite3_bind_int64(del.s, 2, version);
        check(sqlite3_step(del.s) == SQLITE_DONE && sqlite3_changes(db) == 1, "raw delete");
        sqlite3_reset(del.s);
      }
    });
  }
  // sqlite3_close refuses while a statement is open, and find would live until the function
  // returns. The other statements end with their blocks. The null keeps the destructor from
  // finalizing it twice.
  sqlite3_finalize(find.s);
  find.s = nullptr;
  sqlite3_close(db);
  // Closing the last connection moves the WAL into the main file, so the size is complete only
  // now.
  r.bytes_per_record = double(std::filesystem::file_size(path)) / n;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  if (n < 10) {
    std::fprintf(stderr, "usage: recman_bench [RECORDS >= 10] [DIRECTORY]\n");
    return 2;
  }
  // The process number keeps two runs in the same directory from sharing files.
  std::string dir = base + "/recman_bench_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  Workload w = make_workload(n);
  Result raw{}, excl{}, rm{};
  // Each phase keeps its own lowest wall and processor time, so one row may join figures from
  // different rounds. The first round is copied whole, because the zeros in an empty Result would
  // win every comparison.
  auto keep_best = [](Result& best, const Result& r, bool first) {
    if (first) {
      best = r;
      return;
    }
    for (auto field : {&Result::insert, &Result::get, &Result::scan, &Result::update, &Result::erase}) {
      (best.*field).wall = std::min((best.*field).wall, (r.*field).wall);
      (best.*field).cpu = std::min((best.*field).cpu, (r.*field).cpu);
    }
  };
  // A fourth argument runs one side only, for a profiler: "recman", "sqlite"
  // (shared locking) or "exclusive".
  const std::string only = argc > 4 ? argv[4] : "";
  for (int round = 0; round < rounds; ++round) {
    // Each round in another order, so no side always goes first.
    for (int i = 0; i < 3; ++i) {
      // Round 0 runs the sides as 0, 1, 2, round 1 as 1, 2, 0 and round 2 as 2, 0, 1.
      int side = (round + i) % 3;
      if (side == 0 && (only.empty() || only == "recman")) keep_best(rm, run_recman(dir, w), round == 0);
      if (side == 1 && (only.empty() || only == "sqlite")) keep_best(raw, run_raw(dir, w, false), round == 0);
      if (side == 2 && (only.empty() || only == "exclusive")) keep_best(excl, run_raw(dir, w, true), round == 0);
    }
  }
  std::filesystem::remove_all(dir);

  // The ratios divide the record manager's time by SQLite's, so 2.00 means that it took twice as
  // long. A side that was not run has times of zero, and its columns then show inf or nan.
  auto row = [](const char* what, size_t ops, Timing t_rm, Timing t_raw, Timing t_excl) {
    std::printf("%-26s %7zu %12.0f %12.0f %6.2f %6.2f %12.0f %6.2f\n", what, ops, ops / t_rm.wall, ops / t_raw.wall,
                t_rm.wall / t_raw.wall, t_rm.cpu / t_raw.cpu, ops / t_excl.wall, t_rm.wall / t_excl.wall);
  };
  std::printf("%d records of %d bytes, two keys; best of %d rounds\n", n, kRecordLength, rounds);
  std::printf("sqlite: hand-written, WAL and synchronous=NORMAL as the record manager; \"shared\" takes its\n"
              "locks per transaction as the record manager does (other programs may read meanwhile),\n"
              "\"exclusive\" holds them for the session (nobody else may even read)\n\n");
  std::printf("%-26s %7s %12s %12s %6s %6s %12s %6s\n", "", "", "recman", "sqlite", "ratio", "ratio", "sqlite",
              "ratio");
  std::printf("%-26s %7s %12s %12s %6s %6s %12s %6s\n", "operation", "count", "op/s", "shared op/s", "wall",
              "cpu", "excl. op/s", "wall");
  row("insert", size_t(n), rm.insert, raw.insert, excl.insert);
  row("get equal (random key)", w.lookups.size(), rm.get, raw.get, excl.get);
  row("get next scan (records)", size_t(rm.scanned), rm.scan, raw.scan, excl.scan);
  row("get equal + update", w.updates.size(), rm.update, raw.update, excl.update);
  row("get equal + delete", w.deletes.size(), rm.erase, raw.erase, excl.erase);
  std::printf("\nfull scan: %.3f s through recman, %.3f s sqlite shared, %.3f s exclusive\n", rm.scan.wall,
              raw.scan.wall, excl.scan.wall);
  std::printf("file size per record: %.0f bytes through recman (%.2fx the record), %.0f raw\n",
              rm.bytes_per_record, rm.bytes_per_record / kRecordLength, raw.bytes_per_record);
  return 0;
}
