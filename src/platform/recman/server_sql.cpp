/*
 * Builds the PostgreSQL text for the requests on one table, leaving the caller's values as $n
 * parameters. Each key has two columns, its bytes and a sequence that orders records with equal
 * bytes. Small builders join a column list, a condition and an ORDER BY with LIMIT 1, so a keyed
 * read yields at most one row. make_statements runs them once table, tag and def are set, and
 * stores the results under their prepared names. Columns and parameters are used by number
 * elsewhere, so their order here must match the code that binds and reads them.
 */
#include <string>

#include "platform/recman/server_state.h"

namespace platform::recman::server_sql {

namespace {
std::string K(int k) { return "k" + std::to_string(k); }
std::string S(int k) { return "s" + std::to_string(k); }
// deliver reads these columns by number: 0 pos, 1 data, 2 key, 3 sequence, 4 ver.
std::string key_row(const std::string& table, int k) {
  return "SELECT pos, data, " + K(k) + ", " + S(k) + ", ver FROM " + table;
}
std::string forward(int k) { return " ORDER BY " + K(k) + ", " + S(k) + " LIMIT 1"; }
// Both columns need DESC: with it on the key alone, the first of a group of duplicates would come
// out instead of the last.
std::string backward(int k) { return " ORDER BY " + K(k) + " DESC, " + S(k) + " DESC LIMIT 1"; }
// A unique key's index holds its bytes alone (its sequence is always 0).
std::string forward_unique(int k) { return " ORDER BY " + K(k) + " LIMIT 1"; }
std::string backward_unique(int k) { return " ORDER BY " + K(k) + " DESC LIMIT 1"; }
}  // namespace

std::string columns_of_keys(const FileDefinition& def) {
  std::string s;
  for (int k = 0; k < int(def.keys.size()); ++k) s += (k ? ", " : "") + K(k) + ", " + S(k);
  return s;
}

std::string key_first(const std::string& t, int k) { return key_row(t, k) + forward(k); }
std::string key_last(const std::string& t, int k) { return key_row(t, k) + backward(k); }
std::string key_ge(const std::string& t, int k) { return key_row(t, k) + " WHERE " + K(k) + " >= $1::bytea" + forward(k); }
std::string key_gt(const std::string& t, int k) { return key_row(t, k) + " WHERE " + K(k) + " > $1::bytea" + forward(k); }
std::string key_le(const std::string& t, int k) { return key_row(t, k) + " WHERE " + K(k) + " <= $1::bytea" + backward(k); }
std::string key_after(const std::string& t, int k) {
  // The pair is compared as a row, the sequence deciding only between equal keys: ("A", 9) is
  // greater than ("A", 7), and ("B", 3) is greater than both.
  return key_row(t, k) + " WHERE (" + K(k) + ", " + S(k) + ") > ($1::bytea, $2::int8)" + forward(k);
}
std::string key_before(const std::string& t, int k) {
  return key_row(t, k) + " WHERE (" + K(k) + ", " + S(k) + ") < ($1::bytea, $2::int8)" + backward(k);
}

std::string unique_first(const std::string& t, int k) { return key_row(t, k) + forward_unique(k); }
std::string unique_last(const std::string& t, int k) { return key_row(t, k) + backward_unique(k); }
std::string unique_ge(const std::string& t, int k) {
  return key_row(t, k) + " WHERE " + K(k) + " >= $1::bytea" + forward_unique(k);
}
std::string unique_gt(const std::string& t, int k) {
  return key_row(t, k) + " WHERE " + K(k) + " > $1::bytea" + forward_unique(k);
}
std::string unique_le(const std::string& t, int k) {
  return key_row(t, k) + " WHERE " + K(k) + " <= $1::bytea" + backward_unique(k);
}
std::string unique_lt(const std::string& t, int k) {
  return key_row(t, k) + " WHERE " + K(k) + " < $1::bytea" + backward_unique(k);
}

std::string by_position(const std::string& t, const FileDefinition& def) {
  return "SELECT pos, data, " + columns_of_keys(def) + ", ver FROM " + t + " WHERE pos = $1::int8";
}
std::string by_position_for_update(const std::string& t, const FileDefinition& def) {
  return by_position(t, def) + " FOR UPDATE";
}
std::string step_after(const std::string& t) {
  return "SELECT pos, data, ver FROM " + t + " WHERE pos > $1::int8 ORDER BY pos LIMIT 1";
}
std::string count(const std::string& t) { return "SELECT count(*)::int8 FROM " + t; }

std::string next_number(const std::string& catalog) {
  // The update locks the file's catalog row until the transaction ends, so two writers can't draw
  // the same number; the second waits.
  return "UPDATE " + catalog + " SET last_position = last_position + 1 WHERE file = $1::bytea RETURNING last_position";
}

std::string insert(const std::string& t, const std::string& catalog, const FileDefinition& def) {
  std::string cols = "pos, ver, data", vals = "c.last_position, 1::int8, $2::bytea";
  for (int k = 0; k < int(def.keys.size()); ++k) {
    cols += ", " + K(k) + ", " + S(k);
    // If key 0 allows duplicates and key 1 is unique, the values after the data are $3,
    // c.last_position, $4 and 0, matching the columns k0, s0, k1, s1.
    vals += ", $" + std::to_string(3 + k) + "::bytea, " +
            (def.keys[size_t(k)].duplicates() ? std::string("c.last_position") : std::string("0::int8"));
  }
  return "WITH c AS (" + next_number(catalog) + ") INSERT INTO " + t + " (" + cols + ") SELECT " + vals +
         " FROM c RETURNING pos";
}

std::string update(const std::string& t, const FileDefinition& def) {
  std::string s = "UPDATE " + t + " SET ver = ver + 1, data = $2::bytea";
  for (int k = 0; k < int(def.keys.size()); ++k) {
    // With two keys, key 0 takes $3 and $4 and key 1 takes $5 and $6, so the caller must add bytes
    // and sequence in pairs, in key order.
    s += ", " + K(k) + " = $" + std::to_string(3 + 2 * k) + "::bytea, " + S(k) + " = $" +
         std::to_string(4 + 2 * k) + "::int8";
  }
  return s + " WHERE pos = $1::int8";
}

std::string erase(const std::string& t) { return "DELETE FROM " + t + " WHERE pos = $1::int8 AND ver = $2::int8"; }

std::string create_table(const std::string& t, const std::string& index_prefix, const FileDefinition& def) {
  std::string s = "CREATE TABLE " + t + " (pos int8 PRIMARY KEY, ver int8 NOT NULL, data bytea NOT NULL";
  for (int k = 0; k < int(def.keys.size()); ++k) s += ", " + K(k) + " bytea NOT NULL, " + S(k) + " int8 NOT NULL";
  s += ")";
  // Index names live in the schema: the table's own name, quoted, with the
  // key number after it keeps them apart from every other table's.
  for (int k = 0; k < int(def.keys.size()); ++k) {
    // The prefix must end in its closing quote, which is cut off and put back after the suffix:
    // "abc" with key 1 gives "abc#1", quotes included.
    std::string index = index_prefix.substr(0, index_prefix.size() - 1) + "#" + std::to_string(k) + "\"";
    bool unique = !def.keys[size_t(k)].duplicates();
    // The unique index makes the server refuse a second record with the same key bytes. With
    // duplicates the sequence joins the index, in the same order as the reads' ORDER BY.
    s += "; CREATE " + std::string(unique ? "UNIQUE " : "") + "INDEX " + index + " ON " + t + " (" + K(k) +
         (unique ? ")" : ", " + S(k) + ")");
  }
  return s;
}

}  // namespace platform::recman::server_sql

namespace platform::recman {

void ServerFile::make_statements(const std::string& catalog) {
  auto named = [this](const std::string& what, std::string sql) { return TableStatement{tag + what, std::move(sql)}; };
  keys.clear();
  for (int k = 0; k < int(def.keys.size()); ++k) {
    const std::string n = std::to_string(k);
    if (def.keys[size_t(k)].duplicates()) {
      // The braces fill KeyQueries by field order, so the entries here and below must keep the
      // order of its declaration.
      keys.push_back({named("first" + n, server_sql::key_first(table, k)),
                      named("last" + n, server_sql::key_last(table, k)), named("ge" + n, server_sql::key_ge(table, k)),
                      named("gt" + n, server_sql::key_gt(table, k)), named("le" + n, server_sql::key_le(table, k)),
                      named("after" + n, server_sql::key_after(table, k)),
                      named("before" + n, server_sql::key_before(table, k))});
    } else {
      // On a unique key, after and before are plain greater and less with one parameter;
      // get_adjacent likewise binds the sequence only on keys with duplicates.
      keys.push_back({named("first" + n, server_sql::unique_first(table, k)),
                      named("last" + n, server_sql::unique_last(table, k)),
                      named("ge" + n, server_sql::unique_ge(table, k)), named("gt" + n, server_sql::unique_gt(table, k)),
                      named("le" + n, server_sql::unique_le(table, k)),
                      named("after" + n, server_sql::unique_gt(table, k)),
                      named("before" + n, server_sql::unique_lt(table, k))});
    }
  }
  // The server_sql prefix is needed because members such as insert and count hide the builders of
  // the same name.
  at = named("at", server_sql::by_position(table, def));
  at_for_update = named("at_for_update", server_sql::by_position_for_update(table, def));
  step = named("step", server_sql::step_after(table));
  count = named("count", server_sql::count(table));
  insert = named("insert", server_sql::insert(table, catalog, def));
  update = named("update", server_sql::update(table, def));
  erase = named("erase", server_sql::erase(table));
  next_number = named("next_number", server_sql::next_number(catalog));
}

}  // namespace platform::recman
