// Speed of the record manager on a PostgreSQL server against hand-written
// libpq sending the same statements (prepared, binary parameters and
// results, the same transactions): records of 3,898 bytes with two keys with
// duplicates (the second through an upper-case sequence), inserted one
// transaction each, read by key, scanned in key order with Get Next,
// updated and deleted only while the record is the version read.
//
//   recman_server_bench URL [RECORDS] [ROUNDS]
//   (10000 records, 2 rounds by default). Each round runs both sides,
//   alternating which goes first; each figure is the best round's.
#include <libpq-fe.h>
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
// Key 1's position counts from 1, so its bytes are 12 to 42 of the buffer, right behind the 12
// bytes of key 0.
constexpr int kKey0 = 12, kKey1Pos = 13, kKey1 = 31;

// The keys are listed per record and the other three lists hold record indexes. Both sides get the
// same object, so they send the same work to the server in the same order.
struct Workload {
  std::vector<std::string> key0, key1;
  std::vector<int> lookups, updates, deletes;
};

Workload make_workload(int n) {
  std::mt19937 rng(7);
  Workload w;
  const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < n; ++i) {
    char k0[kKey0 + 1];
    // At most ten digits come from the 32-bit generator, so the number is padded to eleven, and
    // the terminating zero makes up the twelfth byte of the key.
    std::snprintf(k0, sizeof k0, "%011u", unsigned(rng() % 100000000000ull));
    w.key0.emplace_back(k0, kKey0);
    std::string k1(kKey1, '\0');
    for (int j = 0; j < 20; ++j) k1[size_t(j)] = letters[rng() % 52];
    w.key1.push_back(k1);
  }
  // There are as many lookups as records, drawn with repeats, so some records are read several
  // times and others not at all.
  for (int i = 0; i < n; ++i) w.lookups.push_back(int(rng() % unsigned(n)));
  int changes = std::max(1, n / 10);
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  // Taking both slices from one shuffled list keeps them apart: with 10000 records, 1000 are
  // updated and 1000 different ones deleted.
  std::shuffle(order.begin(), order.end(), rng);
  w.updates.assign(order.begin(), order.begin() + changes);
  w.deletes.assign(order.begin() + changes, order.begin() + std::min(n, 2 * changes));
  return w;
}

// Filler first, keys second, as the filler covers the whole buffer. The record manager's buffer is
// 4096 bytes and the raw one 3898; the keys fit in both.
void fill_record(std::vector<uint8_t>& rec, const Workload& w, int i) {
  std::memset(rec.data(), 'x', rec.size());
  std::memcpy(rec.data(), w.key0[size_t(i)].data(), kKey0);
  std::memcpy(rec.data() + kKey1Pos - 1, w.key1[size_t(i)].data(), kKey1);
}

struct Timing {
  double wall = 0, cpu = 0;
};

double cpu_seconds() {
  rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

Timing seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  double c0 = cpu_seconds();
  f();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpu_seconds() - c0};
}

// Leaves the process at once, so later steps may take for granted that the earlier ones worked.
// What it is given is evaluated in every build, unlike the argument of assert.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "recman_server_bench: %s failed\n", what);
    std::exit(1);
  }
}

struct Result {
  Timing insert, get, scan, update, erase;
  long scanned = 0;
};

// ---- through the record manager ------------------------------------------

Result run_recman(const std::string& url, const std::string& schema, const Workload& w) {
  int n = int(w.key0.size());
  platform::DosFs fs("/tmp");
  // The schema is new for each run, so the create below starts from nothing and drop_schema can
  // remove all of it afterwards.
  platform::RecordManager rm(fs, platform::DatabaseChoice{url, schema});
  std::vector<uint8_t> def(4096, 0), key(80, 0), data(4096, 0);
  // Writes the low byte first, so 4096 is stored as 00 10.
  auto word = [&](size_t off, int v) {
    def[off] = uint8_t(v);
    def[off + 1] = uint8_t(v >> 8);
  };
  word(0, kRecordLength);
  word(2, 4096);
  word(4, 2);
  word(16, 1), word(18, kKey0), word(20, 3);
  word(32, kKey1Pos), word(34, kKey1), word(36, 35);
  def[48] = 0xAC;
  std::memcpy(&def[49], "UPPER   ", 8);
  // Lower-case letters map 32 down, to their capitals; every other byte value stands for itself.
  for (int i = 0; i < 256; ++i) def[57 + size_t(i)] = uint8_t(i >= 'a' && i <= 'z' ? i - 32 : i);
  platform::PositionBlock pb;
  // Nine bytes are the eight characters of the name and its terminating zero.
  std::memcpy(key.data(), "BENCH.FE", 9);
  check(rm.call(op::kCreate, pb, def, key, 0) == 0, "create");
  check(rm.call(op::kOpen, pb, data, key, -1) == 0, "open");
  auto set_key = [&](const std::string& k) {
    std::fill(key.begin(), key.end(), 0);
    std::memcpy(key.data(), k.data(), k.size());
  };
  Result r;
  r.insert = seconds([&] {
    for (int i = 0; i < n; ++i) {
      fill_record(data, w, i);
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
    // The first status other than 0 ends the scan; that is how the end of the records shows, so it
    // is not checked as a failure.
    for (int16_t s = rm.call(op::kGetFirst, pb, data, key, 0); s == 0; s = rm.call(op::kGetNext, pb, data, key, 0))
      ++r.scanned;
  });
  r.update = seconds([&] {
    for (int i : w.updates) {
      set_key(w.key0[size_t(i)]);
      check(rm.call(op::kGetEqual, pb, data, key, 0) == 0, "get for update");
      // Generated keys hold only letters here, so a first update gives '#'. The '$' is for a
      // record met again, which happens when two records share key 0 and the lookup finds the same
      // one twice: the value must change each time.
      data[kKey1Pos - 1] = data[kKey1Pos - 1] == '#' ? '$' : '#';  // key 1 joins another group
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
  return r;
}

// ---- hand-written libpq ---------------------------------------------------

struct Raw {
  PGconn* c;
  // Also used with several statements in one string; PQexec returns the result of the last one and
  // stops at an error, so checking that result covers them all.
  void exec(const char* sql) {
    PGresult* r = PQexec(c, sql);
    check(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK, sql);
    PQclear(r);
  }
  void prepare(const char* name, const std::string& sql) {
    // No parameter types are passed, so the server takes them from the SQL; the casts such as
    // $2::int8 there settle how the binary bytes are read.
    PGresult* r = PQprepare(c, name, sql.c_str(), 0, nullptr);
    check(PQresultStatus(r) == PGRES_COMMAND_OK, sql.c_str());
    PQclear(r);
  }
  // Runs a prepared statement with binary parameters; the caller clears it.
  PGresult* run(const char* name, std::initializer_list<std::pair<const void*, int>> params) {
    // There is room for eight parameters and the count is not checked; the longest list used below
    // has six. libpq gets the pointers as they are, so the buffers must last until the call
    // returns.
    const char* values[8] = {};
    int lengths[8] = {}, formats[8] = {};
    int n = 0;
    for (auto [p, len] : params) {
      values[n] = static_cast<const char*>(p);
      lengths[n] = len;
      formats[n++] = 1;
    }
    // The last argument asks for binary results, which int8_at and the byte copies below depend
    // on.
    PGresult* r = PQexecPrepared(c, name, n, values, lengths, formats, 1);
    check(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK, name);
    return r;
  }
};

// Holds a number as PostgreSQL sends an int8 in binary, high byte first: 258 becomes six zero
// bytes, then 1 and 2. It is an object of its own so that the bytes outlive the call they are
// passed to.
struct Int8 {
  explicit Int8(int64_t v) {
    for (int i = 7; i >= 0; --i, v >>= 8) b[i] = char(v & 0xFF);
  }
  char b[8];
};

// The reverse of Int8, reading row 0 only, so the result must have a row. The bytes are taken as
// unsigned, since a signed char above 127 would spoil the bits already gathered.
int64_t int8_at(PGresult* r, int col) {
  const auto* v = reinterpret_cast<const uint8_t*>(PQgetvalue(r, 0, col));
  uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = x << 8 | v[i];
  return int64_t(x);
}

Result run_raw(const std::string& url, const std::string& schema, const Workload& w) {
  int n = int(w.key0.size());
  Raw db{PQconnectdb(url.c_str())};
  check(PQstatus(db.c) == CONNECTION_OK, "raw connect");
  const std::string s = "\"" + schema + "\"", t = s + ".t", cat = s + ".files";
  db.exec(("CREATE SCHEMA " + s).c_str());
  db.exec(("CREATE TABLE " + cat + " (file bytea PRIMARY KEY, definition bytea NOT NULL, last_position int8 NOT NULL)").c_str());
  // The doubled backslash reaches the server as '\x42', the byte for B; the variable file below
  // has the same value and finds this row in the counter table.
  db.exec(("CREATE TABLE " + t + " (pos int8 PRIMARY KEY, ver int8 NOT NULL, data bytea NOT NULL, k0 bytea NOT NULL,"
           " s0 int8 NOT NULL, k1 bytea NOT NULL, s1 int8 NOT NULL); CREATE INDEX ON " + t + " (k0, s0);"
           " CREATE INDEX ON " + t + " (k1, s1); INSERT INTO " + cat + " VALUES ('\\x42'::bytea, ''::bytea, 0)").c_str());
  // Adds one and returns the new number in a single statement. The row stays locked until the
  // transaction ends, so two writers cannot get the same number.
  const std::string next = "UPDATE " + cat + " SET last_position = last_position + 1 WHERE file = $1::bytea RETURNING last_position";
  // Takes the next number and inserts in one round trip. The number serves as pos, s0 and s1
  // alike, so records with equal keys sort in the order of insertion.
  db.prepare("ins", "WITH c AS (" + next + ") INSERT INTO " + t + " (pos, ver, data, k0, s0, k1, s1) SELECT c.last_position,"
             " 1::int8, $2::bytea, $3::bytea, c.last_position, $4::bytea, c.last_position FROM c RETURNING pos");
  // With >= this returns the next higher key when the one asked for is missing, so lookup has to
  // compare the key itself.
  db.prepare("ge", "SELECT pos, data, k0, s0, ver FROM " + t + " WHERE k0 >= $1::bytea ORDER BY k0, s0 LIMIT 1");
  db.prepare("first", "SELECT pos, data, k0, s0, ver FROM " + t + " ORDER BY k0, s0 LIMIT 1");
  // Comparing the pair (k0, s0) continues among equal keys: after (K, 5) comes (K, 9), then the
  // next key. Comparing k0 alone would skip the remaining duplicates.
  db.prepare("after", "SELECT pos, data, k0, s0, ver FROM " + t +
                          " WHERE (k0, s0) > ($1::bytea, $2::int8) ORDER BY k0, s0 LIMIT 1");
  // FOR UPDATE holds the row until COMMIT, so a version found correct here is still correct when
  // "upd" runs, which has no test of its own.
  db.prepare("row", "SELECT pos, data, k0, s0, k1, s1, ver FROM " + t + " WHERE pos = $1::int8 FOR UPDATE");
  db.prepare("next", next);
  db.prepare("upd", "UPDATE " + t + " SET ver = ver + 1, data = $2::bytea, k0 = $3::bytea, s0 = $4::int8, k1 = $5::bytea,"
                    " s1 = $6::int8 WHERE pos = $1::int8");
  db.prepare("del", "DELETE FROM " + t + " WHERE pos = $1::int8 AND ver = $2::int8");
  const char file = 'B';
  std::vector<uint8_t> rec(kRecordLength), out(4096);
  uint8_t upper[kKey1];
  auto key1_of = [&](const uint8_t* record) {
    for (int i = 0; i < kKey1; ++i) upper[i] = uint8_t(std::toupper(record[kKey1Pos - 1 + i]));
  };
  Result r;
  r.insert = seconds([&] {
    for (int i = 0; i < n; ++i) {
      fill_record(rec, w, i);
      key1_of(rec.data());
      db.exec("BEGIN");
      PQclear(db.run("ins", {{&file, 1}, {rec.data(), kRecordLength}, {rec.data(), kKey0}, {upper, kKey1}}));
      db.exec("COMMIT");
    }
  });
  int64_t pos = 0, version = 0;
  // Besides filling out, it sets pos and version for the update or delete that follows.
  auto lookup = [&](int i) {
    PGresult* g = db.run("ge", {{w.key0[size_t(i)].data(), kKey0}});
    // The row count is tested first because the comparison reads row 0.
    check(PQntuples(g) == 1 && std::memcmp(PQgetvalue(g, 0, 2), w.key0[size_t(i)].data(), kKey0) == 0, "raw get");
    // The values live inside the result, so all of them are taken out before PQclear.
    std::memcpy(out.data(), PQgetvalue(g, 0, 1), size_t(PQgetlength(g, 0, 1)));
    pos = int8_at(g, 0);
    version = int8_at(g, 4);
    PQclear(g);
  };
  r.get = seconds([&] {
    for (int i : w.lookups) lookup(i);
  });
  r.scan = seconds([&] {
    PGresult* g = db.run("first", {});
    // Each record costs one query and one round trip, as Get Next does; a single query for the
    // whole table would not be the same work.
    while (PQntuples(g) == 1) {
      std::memcpy(out.data(), PQgetvalue(g, 0, 1), size_t(PQgetlength(g, 0, 1)));
      ++r.scanned;
      // The key and its number are copied because they are parameters of the next query, and the
      // result they come from is cleared before that.
      std::vector<char> k(PQgetvalue(g, 0, 2), PQgetvalue(g, 0, 2) + PQgetlength(g, 0, 2));
      Int8 seq(int8_at(g, 3));
      PQclear(g);
      g = db.run("after", {{k.data(), int(k.size())}, {seq.b, 8}});
    }
    PQclear(g);
  });
  r.update = seconds([&] {
    for (int i : w.updates) {
      lookup(i);
      out[kKey1Pos - 1] = out[kKey1Pos - 1] == '#' ? '$' : '#';
      out[100] = 'u';
      // Key 1 starts with the byte just changed, so its upper-case form must be worked out again
      // before it is sent.
      key1_of(out.data());
      Int8 p(pos);
      db.exec("BEGIN");
      PGresult* old = db.run("row", {{p.b, 8}});
      check(PQntuples(old) == 1 && int8_at(old, 6) == version, "raw version");
      // Key 0 does not change, so the record keeps its place among equal keys with its old number.
      Int8 s0(int8_at(old, 3));
      PQclear(old);
      // Key 1 joins another group, so it takes a new number from the counter and sorts behind the
      // records already there.
      PGresult* num = db.run("next", {{&file, 1}});
      Int8 s1(int8_at(num, 0));
      PQclear(num);
      PQclear(db.run("upd", {{p.b, 8}, {out.data(), kRecordLength}, {out.data(), kKey0}, {s0.b, 8}, {upper, kKey1}, {s1.b, 8}}));
      db.exec("COMMIT");
    }
  });
  r.erase = seconds([&] {
    for (int i : w.deletes) {
      lookup(i);
      Int8 p(pos), v(version);
      db.exec("BEGIN");
      PGresult* d = db.run("del", {{p.b, 8}, {v.b, 8}});
      // The version is part of the statement here, so no row needs to be locked first; PQcmdTuples
      // gives the count as text, and "1" shows that the record was still the one read.
      check(std::strcmp(PQcmdTuples(d), "1") == 0, "raw delete");
      PQclear(d);
      db.exec("COMMIT");
    }
  });
  PQfinish(db.c);
  return r;
}

// Uses a connection of its own, as the side just measured has closed its own. The message level
// keeps the server's notices about each dropped object out of the output, and the results are
// cleared without a check.
void drop_schema(const std::string& url, const std::string& schema) {
  PGconn* c = PQconnectdb(url.c_str());
  PQclear(PQexec(c, "SET client_min_messages = warning"));
  PQclear(PQexec(c, ("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE").c_str()));
  PQfinish(c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: recman_server_bench URL [RECORDS >= 10] [ROUNDS]\n");
    return 2;
  }
  const std::string url = argv[1];
  int n = argc > 2 ? std::atoi(argv[2]) : 10000;
  int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  if (n < 10) return 2;
  Workload w = make_workload(n);
  Result rm, raw;
  // The lowest time is kept per phase, and separately for wall and processor time. Without the
  // copy in the first round, the zeros of a fresh Result would stay the minimum.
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
  const std::string tag = std::to_string(::getpid());
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < 2; ++i) {
      // Process number, round and turn make the name unique, so a run never meets tables of
      // another one: 4711 gives qv_bench_4711_0_0, then qv_bench_4711_0_1.
      const std::string schema = "qv_bench_" + tag + "_" + std::to_string(round) + "_" + std::to_string(i);
      // An even sum is the record manager's turn: it goes first in round 0 and second in round 1.
      if ((round + i) % 2 == 0) {
        keep_best(rm, run_recman(url, schema, w), round == 0);
      } else {
        keep_best(raw, run_raw(url, schema, w), round == 0);
      }
      // Dropped outside the timed phases, so the cleanup counts for neither side and the next one
      // starts without the old tables.
      drop_schema(url, schema);
    }
  }
  // The last two columns are microseconds per operation: 2 seconds for 10000 operations print as
  // 200.0. A ratio above 1 means that the record manager took longer.
  auto row = [](const char* what, size_t ops, Timing a, Timing b) {
    std::printf("%-26s %7zu %10.0f %10.0f %6.2f %8.1f %8.1f\n", what, ops, ops / a.wall, ops / b.wall, a.wall / b.wall,
                1e6 * a.wall / double(ops), 1e6 * b.wall / double(ops));
  };
  std::printf("%d records of %d bytes, two keys; best of %d rounds; %s\n\n", n, kRecordLength, rounds, url.c_str());
  std::printf("%-26s %7s %10s %10s %6s %8s %8s\n", "operation", "count", "recman/s", "libpq/s", "ratio", "us recman",
              "us libpq");
  row("insert", size_t(n), rm.insert, raw.insert);
  row("get equal (random key)", w.lookups.size(), rm.get, raw.get);
  row("get next scan (records)", size_t(rm.scanned), rm.scan, raw.scan);
  row("get equal + update", w.updates.size(), rm.update, raw.update);
  row("get equal + delete", w.deletes.size(), rm.erase, raw.erase);
  return 0;
}
