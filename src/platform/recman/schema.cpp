/*
 * Builds the text of the SQL statements that create, read and change a database file; nothing is
 * run here. Column and parameter numbers are a contract with the code that binds and reads them,
 * so a change of order here must be made there too. The key selects share one column list and
 * differ in their WHERE and ORDER BY parts, and they set no LIMIT, so a caller can leave one
 * stepping and take the next record from it.
 */
#include "platform/recman/schema.h"

namespace platform::recman {

namespace {

std::string k(int key) { return "k" + std::to_string(key); }
std::string s(int key) { return "s" + std::to_string(key); }
std::string param(int n) { return "?" + std::to_string(n); }

// The constant 1 takes the place of a missing `ver` column, so the column count and order are the
// same for both kinds of file.
std::string version(bool versioned) { return versioned ? "ver" : "1"; }
std::string key_select(int key, bool versioned) {
  return "SELECT pos, data, " + k(key) + ", " + s(key) + ", " + version(versioned) + " FROM records ";
}
// Key, then sequence, is the order of the index records_keyK, so SQLite can walk the index instead
// of sorting. The descending form turns both columns round and walks it backwards.
std::string ascending(int key) { return " ORDER BY " + k(key) + ", " + s(key); }
std::string descending(int key) { return " ORDER BY " + k(key) + " DESC, " + s(key) + " DESC"; }

}  // namespace

std::string schema_sql(const FileDefinition& def) {
  std::string sql =
      "CREATE TABLE recman_file(marker TEXT NOT NULL, format INTEGER NOT NULL, record_length INTEGER NOT "
      "NULL,"
      " page_size INTEGER NOT NULL, key_count INTEGER NOT NULL, definition BLOB NOT NULL);"
      "CREATE TABLE records(pos INTEGER PRIMARY KEY, ver INTEGER NOT NULL DEFAULT 1, data BLOB NOT NULL";
  for (size_t i = 0; i < def.keys.size(); ++i) {
    int key = static_cast<int>(i);
    sql += ", " + k(key) + " BLOB NOT NULL, " + s(key) + " INTEGER NOT NULL";
  }
  sql += ");";
  // Unique keys keep sequence 0, so a unique index on (key, sequence) refuses
  // a second record with the same key value.
  for (size_t i = 0; i < def.keys.size(); ++i) {
    int key = static_cast<int>(i);
    sql += std::string("CREATE UNIQUE INDEX records_key") + std::to_string(key) + " ON records(" + k(key) +
           ", " + s(key) + ");";
  }
  return sql;
}

std::string sql_key_first(int key, bool versioned) { return key_select(key, versioned) + ascending(key); }
std::string sql_key_last(int key, bool versioned) { return key_select(key, versioned) + descending(key); }
std::string sql_key_ge(int key, bool versioned) { return key_select(key, versioned) + "WHERE " + k(key) + " >= ?1" + ascending(key); }
std::string sql_key_gt(int key, bool versioned) { return key_select(key, versioned) + "WHERE " + k(key) + " > ?1" + ascending(key); }
std::string sql_key_le(int key, bool versioned) { return key_select(key, versioned) + "WHERE " + k(key) + " <= ?1" + descending(key); }
// Compares the two columns as one value: after (A, 2) come (A, 3) and then the first record of B.
// Comparing the key alone would skip the rest of A's group.
std::string sql_key_after(int key, bool versioned) {
  return key_select(key, versioned) + "WHERE (" + k(key) + ", " + s(key) + ") > (?1, ?2)" + ascending(key);
}
std::string sql_key_before(int key, bool versioned) {
  return key_select(key, versioned) + "WHERE (" + k(key) + ", " + s(key) + ") < (?1, ?2)" + descending(key);
}

// With two keys the columns are pos 0, data 1, k0 2, s0 3, k1 4, s1 5, ver 6.
std::string sql_by_position(const FileDefinition& def, bool versioned) {
  std::string sql = "SELECT pos, data";
  for (size_t i = 0; i < def.keys.size(); ++i) sql += ", " + k(int(i)) + ", " + s(int(i));
  return sql + ", " + version(versioned) + " FROM records WHERE pos = ?1";
}

std::string sql_step_after(bool versioned) {
  return "SELECT pos, data, " + version(versioned) + " FROM records WHERE pos > ?1 ORDER BY pos";
}

// Names `ver` outright, so the column must be there before this is prepared.
std::string sql_version_at() { return "SELECT ver FROM records WHERE pos = ?1"; }

// max() over no rows is NULL, which ifnull turns into 0.
std::string sql_last_sequence(int key) { return "SELECT ifnull(max(" + s(key) + "), 0) FROM records"; }
std::string sql_group_last_sequence(int key) {
  return "SELECT ifnull(max(" + s(key) + "), 0) FROM records WHERE " + k(key) + " = ?1";
}
// SQLite adds a NOT NULL column only with a default that is not null. Rows already stored then
// read as version 1, the same as the constant gave before.
std::string sql_add_version() { return "ALTER TABLE records ADD COLUMN ver INTEGER NOT NULL DEFAULT 1"; }

std::string sql_insert(const FileDefinition& def) {
  std::string cols = "pos, data", values = "?1, ?2";
  for (size_t i = 0; i < def.keys.size(); ++i) {
    int key = static_cast<int>(i);
    cols += ", " + k(key) + ", " + s(key);
    values += ", " + param(key_bytes_param(key)) + ", " + param(sequence_param(key));
  }
  return "INSERT INTO records(" + cols + ") VALUES(" + values + ")";
}

// With two keys and `changed` = 2, this gives "UPDATE records SET data = ?1, ver = ver + 1, k1 =
// ?5, s1 = ?6 WHERE pos = ?2". Parameters 3 and 4 stay unused, so each key keeps its numbers
// whatever the mask.
std::string sql_update(const FileDefinition& def, uint32_t changed) {
  std::string sets = "data = ?1, ver = ver + 1";
  for (size_t i = 0; i < def.keys.size(); ++i) {
    int key = static_cast<int>(i);
    if (changed & (1u << key))
      sets += ", " + k(key) + " = " + param(key_bytes_param(key)) + ", " + s(key) + " = " + param(sequence_param(key));
  }
  return "UPDATE records SET " + sets + " WHERE pos = ?2";
}

std::string sql_delete() { return "DELETE FROM records WHERE pos = ?1"; }
std::string sql_count() { return "SELECT count(*) FROM records"; }
std::string sql_highest_position() { return "SELECT ifnull(max(pos), 0) FROM records"; }
std::string sql_kept_position() { return "PRAGMA user_version"; }

}  // namespace platform::recman
