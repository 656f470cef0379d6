/*
 * Keeps one PostgreSQL connection and runs statements on it, prepared by name or as plain text.
 * Both ways pass through finish(), which turns the server's answer into a record manager status, a
 * message and a flag for a lost connection. Running a statement does not reconnect: on a dead
 * connection it fails, and the caller has to use ensure() or reconnect() first.
 */
#include "platform/recman/server_connection.h"

#include <cstring>

#include "platform/recman/record_manager.h"

namespace platform::recman {

using namespace recman_status;

namespace {
std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}
}  // namespace

int64_t ServerResult::integer(int row, int column) const {
  const char* v = PQgetvalue(r_, row, column);
  // Reads a binary bigint, highest byte first: a value ending in bytes 1, 2 is 258. Other widths
  // give 0, as does NULL, whose length is 0, so a query must return its numbers as bigint.
  if (PQgetlength(r_, row, column) != 8) return 0;
  uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = x << 8 | static_cast<unsigned char>(v[i]);
  return static_cast<int64_t>(x);
}

// The count comes as text and is empty for commands that count no rows, which reads as nothing
// affected.
bool ServerResult::affected() const {
  const char* n = r_ ? PQcmdTuples(r_) : "";
  return n && *n && std::strcmp(n, "0") != 0;
}

ServerConnection::~ServerConnection() { PQfinish(conn_); }

int16_t ServerConnection::ensure() {
  if (connected()) return kSuccess;
  return reconnect();
}

int16_t ServerConnection::reconnect() {
  PQfinish(conn_);
  // Prepared statements live in the server session, so the new one knows none of these names.
  prepared_.clear();
  conn_ = PQconnectdb(url_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    message_ = trimmed(PQerrorMessage(conn_));
    failure_status_ = kIoError;
    lost_ = true;
    return kIoError;
  }
  lost_ = false;
  // Notices (a table not there to drop) are not the program's to show.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // A write waits for another program's transaction as long as on SQLite
  // files, then gives 85.
  ServerResult r(PQexec(conn_, "SET client_min_messages = warning; SET lock_timeout = '5s'"));
  return kSuccess;
}

bool ServerConnection::finish(ServerResult& out) {
  ExecStatusType st = out.get() ? PQresultStatus(out.get()) : PGRES_FATAL_ERROR;
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
    lost_ = false;
    return true;
  }
  // Without a result there are no error fields to read, and the message comes from the connection.
  const char* state = out.get() ? PQresultErrorField(out.get(), PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = out.get() ? PQresultErrorField(out.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  message_ = trimmed(primary ? primary : PQerrorMessage(conn_));
  lost_ = PQstatus(conn_) != CONNECTION_OK;
  // SQLSTATE codes: 53100 is disk full, 23505 a unique violation, 42501 missing privilege. Lock
  // timeout, deadlock and serialization failure all become kFileLocked.
  std::string code = state ? state : "";
  if (code == "53100") {
    failure_status_ = kDiskFull;
  } else if (code == "23505") {
    failure_status_ = kDuplicateKey;
  } else if (code == "42501") {
    failure_status_ = kAccessDenied;
  } else if (code == "55P03" || code == "40P01" || code == "40001") {
    failure_status_ = kFileLocked;
  } else {
    failure_status_ = kIoError;
  }
  return false;
}

bool ServerConnection::run(const std::string& name, const std::string& sql, ServerParams& params,
                           ServerResult& out) {
  if (!connected()) {
    message_ = trimmed(conn_ ? PQerrorMessage(conn_) : "not connected");
    failure_status_ = kIoError;
    lost_ = true;
    return false;
  }
  // The SQL is sent the first time a name is used and ignored afterwards, so a name must always go
  // with the same text.
  if (!prepared_.contains(name)) {
    ServerResult prep(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
    if (!finish(prep)) {
      // The caller reads why from the result (a table not there yet, say).
      out = std::move(prep);
      return false;
    }
    prepared_.insert(name);
  }
  // The final 1 asks for binary results, the form integer() decodes.
  out = ServerResult(PQexecPrepared(conn_, name.c_str(), params.count(), params.values(), params.lengths(),
                                    params.formats(), 1));
  return finish(out);
}

// Results come back as text here, so integer() is not meant for them.
bool ServerConnection::run_text(const std::string& sql, ServerResult& out) {
  if (!connected()) {
    message_ = "not connected";
    failure_status_ = kIoError;
    lost_ = true;
    return false;
  }
  out = ServerResult(PQexec(conn_, sql.c_str()));
  return finish(out);
}

std::string ServerConnection::quote(const std::string& identifier) const {
  // As PQescapeIdentifier quotes: in double quotes, each one inside doubled.
  std::string s = "\"";
  for (char c : identifier) {
    s += c;
    if (c == '"') s += '"';
  }
  return s + "\"";
}

}  // namespace platform::recman
