/*
 * Asks a PostgreSQL server for the tables of one schema and turns their names back into
 * record-manager file names. Failing to connect and failing to query both give nullopt with a
 * message; a schema without tables is no failure and gives an empty list. Connection and result
 * sit in unique_ptrs with libpq's release functions, so they are freed on each return path.
 */
#include "server_files.h"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

#include "platform/machine/database_option.h"
#include "platform/recman/server_names.h"

namespace qvdb {

std::optional<std::vector<std::string>> server_files(const platform::DatabaseChoice& server, std::string& error) {
  // PQconnectdb hands back an object even when connecting fails; it carries the message and still
  // needs PQfinish.
  const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(server.url.c_str()), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    error = platform::mask_password(PQerrorMessage(connection.get()));
    return std::nullopt;
  }
  // Sent as parameter $1 and not pasted into the SQL, so the name needs no quoting.
  const char* schema = server.schema.c_str();
  const std::unique_ptr<PGresult, decltype(&PQclear)> tables(
      PQexecParams(connection.get(),
                   "SELECT table_name FROM information_schema.tables WHERE table_schema = $1 AND table_type = 'BASE TABLE'",
                   1, nullptr, &schema, nullptr, nullptr, 0),
      &PQclear);
  if (PQresultStatus(tables.get()) != PGRES_TUPLES_OK) {
    error = platform::mask_password(PQerrorMessage(connection.get()));
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (int row = 0; row < PQntuples(tables.get()); ++row) {
    // Tables that stand for no file (the record manager's own) are left out.
    if (auto name = platform::recman::file_for_table(PQgetvalue(tables.get(), row, 0))) names.push_back(*name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qvdb
