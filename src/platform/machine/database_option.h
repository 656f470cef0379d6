#pragma once
// The command-line options that choose where a program keeps its
// record-manager files (`DatabaseChoice`): SQLite files beside the program's
// names (the default), or tables of one schema on a PostgreSQL server, by
// `--database=URL` and `--schema=NAME`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recman/record_manager.h"

namespace platform {

// Longest schema name the server keeps whole (longer ones it would cut, so
// two data directories could end up in one schema).
constexpr std::size_t kMaxSchemaName = 63;

// Why `url` is not a server address the client library takes, or "" when it
// is one: a postgresql:// (or postgres://) URL, or a connection string of
// key=value words (values may be single-quoted).
std::string database_url_refused(std::string_view url);

// `text` with every password in it replaced by "***": the one of a URL's
// user part ("postgresql://clerk:***@host"), and every password=VALUE (URL
// query or connection string). Everything a program shows or logs about
// the server goes through this.
std::string mask_password(std::string_view text);

// Why `schema` cannot name the schema, or "" when it can.
std::string schema_refused(std::string_view schema);

// The schema named after a data directory on the host: its last folder name
// ("/srv/shop/forms/" -> "forms"); "" for the root.
std::string schema_for_directory(const std::string& host_directory);

// Takes `--database=URL` and `--schema=NAME` out of `words` into `option`.
// Returns "" or the reason the options are refused (the URL masked).
std::string take_database_options(std::vector<std::string>& words, DatabaseChoice& option);

// Checks a finished choice: the URL, and a schema (given or `default_schema`)
// that can name it. Fills in the schema; returns "" or the reason.
std::string settle_database_option(DatabaseChoice& option, const std::string& default_schema);

// The help lines of the two options, for each program's usage text.
std::string database_usage_lines();

}  // namespace platform
