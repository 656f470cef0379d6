#pragma once
// One connection to the PostgreSQL server: statements prepared once per
// connection and run with bound parameters (binary), the server's message of
// the last failure, the status it maps to, and a reconnect that forgets what
// the lost connection had prepared.
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace platform::recman {

// A statement's result; frees it when it goes.
class ServerResult {
 public:
  ServerResult() = default;
  explicit ServerResult(PGresult* r) : r_(r) {}
  ServerResult(ServerResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  ServerResult& operator=(ServerResult&& o) noexcept {
    if (this != &o) {
      PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  ~ServerResult() { PQclear(r_); }
  PGresult* get() const { return r_; }
  int rows() const { return r_ ? PQntuples(r_) : 0; }
  // Column values of binary results.
  std::span<const uint8_t> bytes(int row, int column) const {
    return {reinterpret_cast<const uint8_t*>(PQgetvalue(r_, row, column)),
            static_cast<size_t>(PQgetlength(r_, row, column))};
  }
  int64_t integer(int row, int column) const;
  bool affected() const;  // a write changed at least one row

 private:
  PGresult* r_ = nullptr;
};

// Bound parameters: bytes (bytea) and 64-bit integers (int8), sent binary.
class ServerParams {
 public:
  void add(std::span<const uint8_t> bytes);
  void add(int64_t value);
  int count() const { return static_cast<int>(values_.size()); }
  const char* const* values() const { return pointers_.data(); }
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }
  // Pointers into the values, taken once every parameter is in.
  void seal();

 private:
  std::vector<std::vector<char>> values_;
  std::vector<const char*> pointers_;
  std::vector<int> lengths_, formats_;
};

class ServerConnection {
 public:
  explicit ServerConnection(std::string url) : url_(std::move(url)) {}
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Connects when not connected: 0, or 2 with the server's message.
  int16_t ensure();
  bool connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  // Drops the connection and connects again: 0 or 2. Statements prepared on
  // the old one are prepared again on first use.
  int16_t reconnect();
  // Whether the last failure lost the connection.
  bool lost() const { return lost_; }

  // Runs the statement `sql` under the name `name`, prepared on first use:
  // true when the server answered with success (rows or a command).
  bool run(const std::string& name, const std::string& sql, ServerParams& params, ServerResult& out);
  // Runs SQL text without parameters (transaction control, definitions).
  bool run_text(const std::string& sql, ServerResult& out);
  bool run_text(const std::string& sql) {
    ServerResult r;
    return run_text(sql, r);
  }

  // The status of the last failure: 18 disk full, 5 unique key, 46 no
  // permission, 85 lock not available, else 2.
  int16_t failure_status() const { return failure_status_; }
  const std::string& message() const { return message_; }
  void clear_message() { message_.clear(); }
  void set_message(std::string m) { message_ = std::move(m); }
  // An identifier quoted for SQL text.
  std::string quote(const std::string& identifier) const;
  PGconn* raw() const { return conn_; }

 private:
  bool finish(ServerResult& out);

  std::string url_;
  PGconn* conn_ = nullptr;
  std::set<std::string> prepared_;
  std::string message_;
  int16_t failure_status_ = 0;
  bool lost_ = false;
};

}  // namespace platform::recman
