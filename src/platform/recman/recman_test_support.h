#pragma once
// Helpers for the record manager's tests: a scratch directory, file
// definitions built field by field, and a handle that issues requests.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"

namespace platform::recman_test {

struct ScratchDir {
  ScratchDir() {
    char name[] = "/tmp/qv_recman_XXXXXX";
    path = ::mkdtemp(name);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// The backends the suites run on. The server's suites need a URL in
// QV_TEST_POSTGRES_URL (scripts/pg-test-cluster starts a private server);
// without one they are skipped, or fail when CI=1.
enum class Backend { kSqlite, kPostgres };

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "sqlite" : "postgresql";
}

// Where one test keeps its files: the scratch directory on SQLite, a schema
// of its own on the server (its name holding quotes, spaces and SQL words,
// as a data directory's name may), dropped again at the end.
struct TestDatabase {
  explicit TestDatabase(Backend backend) {
    if (backend == Backend::kSqlite) return;
    const char* url = std::getenv("QV_TEST_POSTGRES_URL");
    if (!url || !*url) {
      missing = "QV_TEST_POSTGRES_URL is not set: start a server with scripts/pg-test-cluster";
      return;
    }
    static int counter = 0;
    const std::string id = std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // The application name tells this test's sessions from those of the
    // tests running beside it, for cut_connections().
    application = "qvtest_" + id;
    std::string base = url;
    if (base.starts_with("postgres")) {
      choice.url = base + (base.find('?') == std::string::npos ? "?" : "&") + "application_name=" + application;
    } else {
      choice.url = base + " application_name=" + application;
    }
    choice.schema = "qv \"test\" drop table; " + id;
  }
  ~TestDatabase() {
    if (choice.url.empty()) return;
    PGconn* c = PQconnectdb(choice.url.c_str());
    std::string quoted = "\"";
    for (char ch : choice.schema) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    PQclear(PQexec(c, ("DROP SCHEMA IF EXISTS " + quoted + "\" CASCADE").c_str()));
    PQfinish(c);
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // In a fixture's SetUp: skips (fails under CI=1) when the server is not
  // there to test.
  void require() const {
    if (missing.empty()) return;
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "1") FAIL() << missing;
    GTEST_SKIP() << missing;
  }
  bool on_server() const { return !choice.url.empty(); }

  // SQL run on a session of its own (not one of the record managers').
  std::string sql(const std::string& text) const {
    PGconn* c = PQconnectdb(std::getenv("QV_TEST_POSTGRES_URL"));
    PGresult* r = PQexec(c, text.c_str());
    std::string answer = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
      answer = std::string("error: ") + PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return answer;
  }
  // Ends every server session of this test's record managers, as a server
  // restart or a network failure would, and waits until they are gone.
  void cut_connections() const {
    sql("SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity WHERE application_name = '" +
        application + "'");
  }

  DatabaseChoice choice;
  std::string application;
  std::string missing;
};

struct KeyDef {
  uint16_t position, length, flags;
};

constexpr uint16_t kDup = 1, kMod = 2, kAcs = 32;

// Every file of the directory with its bytes.
inline std::map<std::string, std::string> directory_contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[e.path().filename().string()] = bytes.str();
  }
  return files;
}

inline void put_word(std::vector<uint8_t>& b, size_t off, uint16_t v) {
  b[off] = uint8_t(v);
  b[off + 1] = uint8_t(v >> 8);
}

// A definition; an "UPPER" sequence block follows when any key asks for one.
inline std::vector<uint8_t> make_definition(uint16_t record_length, std::vector<KeyDef> keys,
                                            uint16_t page_size = 4096) {
  std::vector<uint8_t> b(16 + 16 * keys.size());
  put_word(b, 0, record_length);
  put_word(b, 2, page_size);
  put_word(b, 4, uint16_t(keys.size()));
  bool acs = false;
  for (size_t i = 0; i < keys.size(); ++i) {
    put_word(b, 16 + 16 * i, keys[i].position);
    put_word(b, 18 + 16 * i, keys[i].length);
    put_word(b, 20 + 16 * i, keys[i].flags);
    acs = acs || (keys[i].flags & kAcs);
  }
  if (acs) {
    b.push_back(0xAC);
    for (char c : std::string("UPPER   ")) b.push_back(uint8_t(c));
    for (int i = 0; i < 256; ++i) b.push_back(uint8_t(i >= 'a' && i <= 'z' ? i - 32 : i));
  }
  return b;
}

inline uint16_t word_of(const std::vector<uint8_t>& b, size_t off) {
  return uint16_t(b[off] | b[off + 1] << 8);
}
inline uint32_t dword_of(const std::vector<uint8_t>& b, size_t off) {
  return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
         uint32_t(b[off + 3]) << 24;
}

inline std::vector<uint8_t> name_buffer(const std::string& name, size_t size = 80) {
  std::vector<uint8_t> k(size, 0);
  std::memcpy(k.data(), name.data(), std::min(name.size(), size - 1));
  return k;
}

// One open file as the program sees it: a position block, a data buffer and
// a key buffer.
struct Handle {
  Handle(RecordManager& rm, size_t data_size = 4096) : rm(rm), data(data_size, 0), key(80, 0) {}
  int16_t call(uint16_t op, int16_t key_number = 0) { return rm.call(op, pb, data, key, key_number); }
  int16_t open(const std::string& name, int16_t mode = -1) {
    key = name_buffer(name);
    return call(recman_op::kOpen, mode);
  }
  int16_t close() { return call(recman_op::kClose); }
  void set_key(const std::string& text) {
    std::fill(key.begin(), key.end(), 0);
    std::memcpy(key.data(), text.data(), std::min(text.size(), key.size()));
  }
  void set_record(const std::string& text) {
    std::fill(data.begin(), data.end(), 0);
    std::memcpy(data.data(), text.data(), std::min(text.size(), data.size()));
  }
  // The record's text up to its first NUL.
  std::string text() const { return std::string(reinterpret_cast<const char*>(data.data())); }
  int16_t get(uint16_t op, int16_t key_number, const std::string& search) {
    set_key(search);
    return call(op, key_number);
  }
  RecordManager& rm;
  PositionBlock pb;
  std::vector<uint8_t> data, key;
};

inline int16_t create_file(RecordManager& rm, const std::string& name, std::vector<uint8_t> def) {
  PositionBlock pb;
  std::vector<uint8_t> key = name_buffer(name);
  def.resize(std::max<size_t>(def.size(), 4096), 0);
  return rm.call(recman_op::kCreate, pb, def, key, 0);
}

}  // namespace platform::recman_test
