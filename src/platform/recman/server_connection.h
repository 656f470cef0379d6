#pragma once
// One connection to the PostgreSQL server: statements prepared once per
// connection and run with bound parameters (binary), the server's message of
// the last failure, the status it maps to, and a reconnect that forgets what
// the lost connection had prepared.
#include <libpq-fe.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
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

// Bound parameters: bytes (bytea, not copied: they must outlive the run)
// and 64-bit integers (int8), sent binary.
class ServerParams {
 public:
  void add(std::span<const uint8_t> bytes) {
    static const char kEmpty = 0;  // an empty bytea, not NULL
    if (n_ == kMax) return;
    values_[n_] = bytes.empty() ? &kEmpty : reinterpret_cast<const char*>(bytes.data());
    lengths_[n_++] = static_cast<int>(bytes.size());
  }
  void add(int64_t value) {
    if (n_ == kMax) return;
    auto x = static_cast<uint64_t>(value);
    for (int i = 7; i >= 0; --i, x >>= 8) integers_[n_][size_t(i)] = static_cast<char>(x & 0xFF);
    values_[n_] = integers_[n_].data();
    lengths_[n_++] = 8;
  }
  int count() const { return static_cast<int>(n_); }
  const char* const* values() const { return values_.data(); }
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return kBinary.data(); }

 private:
  // Update binds the record, its position and two per key.
  static constexpr size_t kMax = 2 * 24 + 4;
  static constexpr std::array<int, kMax> kBinary = [] {
    std::array<int, kMax> a{};
    a.fill(1);
    return a;
  }();
  size_t n_ = 0;
  std::array<const char*, kMax> values_{};
  std::array<int, kMax> lengths_{};
  std::array<std::array<char, 8>, kMax> integers_{};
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
  std::unordered_set<std::string> prepared_;
  std::string message_;
  int16_t failure_status_ = 0;
  bool lost_ = false;
};

}  // namespace platform::recman
