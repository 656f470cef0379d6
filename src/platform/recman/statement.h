#pragma once
// A prepared SQLite statement kept for the life of its file. `generation`
// changes whenever the statement is reset, so a cursor that left it stepping
// can tell whether it still stands on its row. Blobs bound to it are copied
// into storage of its own: a statement left stepping between calls reads its
// parameters again on later steps, long after the caller's bytes are gone.
#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::recman {

class Statement {
 public:
  Statement() = default;
  ~Statement() { finalize(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepare(sqlite3* db, const std::string& sql) {
    int rc = sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    bound_.resize(rc == SQLITE_OK ? size_t(sqlite3_bind_parameter_count(stmt_)) : 0);
    return rc;
  }
  void finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  void reset() {
    sqlite3_reset(stmt_);
    ++generation_;
  }
  uint64_t generation() const { return generation_; }
  sqlite3_stmt* get() const { return stmt_; }

  void bind(int index, std::span<const uint8_t> blob) {
    if (index < 1 || size_t(index) > bound_.size()) return;
    std::vector<uint8_t>& copy = bound_[size_t(index - 1)];
    copy.assign(blob.begin(), blob.end());
    static constexpr uint8_t kNothing = 0;  // an empty blob, not SQL NULL
    sqlite3_bind_blob(stmt_, index, copy.empty() ? &kNothing : copy.data(), static_cast<int>(copy.size()),
                      SQLITE_STATIC);
  }
  void bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  int step() { return sqlite3_step(stmt_); }

  std::span<const uint8_t> blob(int column) const {
    // One look at the column: its value read at once, in this thread only.
    sqlite3_value* v = sqlite3_column_value(stmt_, column);
    const void* p = sqlite3_value_blob(v);
    int n = sqlite3_value_bytes(v);
    return {static_cast<const uint8_t*>(p), static_cast<size_t>(p ? n : 0)};
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  uint64_t generation_ = 0;
  std::vector<std::vector<uint8_t>> bound_;  // per parameter, what is bound to it
};

// Resets a statement when the scope ends: for statements that never stay
// stepping between calls.
class StatementScope {
 public:
  explicit StatementScope(Statement& s) : s_(s) {}
  ~StatementScope() { s_.reset(); }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  Statement& s_;
};

}  // namespace platform::recman
