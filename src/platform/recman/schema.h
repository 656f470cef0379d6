#pragma once
// The SQL layout of a database file: table `records` holds one row per record
// (physical position = rowid `pos`, the record as BLOB `data`, and per key K
// its compared bytes `kK` and sequence `sK`, indexed together); table
// `recman_file` holds the definition and the marker that the file is ours.
// The header's user version keeps the last position given when the record
// holding it is deleted: positions are never given twice in a file.
#include <cstdint>
#include <string>

#include "platform/recman/file_definition.h"

namespace platform::recman {

constexpr const char* kFileMarker = "Quorvel record manager file";
constexpr int kFormatVersion = 1;
constexpr int kApplicationId = 0x51565246;  // "QVRF"
constexpr int kSqlitePageSize = 4096;

std::string schema_sql(const FileDefinition& def);

// Statements on key `k`. Each selects pos, data, kK, sK.
std::string sql_key_first(int k);  // whole key order
std::string sql_key_last(int k);   // whole key order, backwards
std::string sql_key_ge(int k);     // ?1 = key bytes
std::string sql_key_gt(int k);
std::string sql_key_le(int k);      // backwards
std::string sql_key_after(int k);   // ?1 = key bytes, ?2 = sequence
std::string sql_key_before(int k);  // backwards

// Whole-row statements: pos, data, then k0, s0, k1, s1, ...
std::string sql_by_position(const FileDefinition& def);  // ?1 = pos
std::string sql_step_after();                            // pos, data; ?1 = pos

// A record joins the end of its group on each key with duplicates: its
// sequence is one more than the group's last and than the floor bound with
// the key, the highest sequence that left that key earlier in the session.
constexpr int key_bytes_param(int k) { return 3 + 2 * k; }
constexpr int sequence_floor_param(int k) { return 4 + 2 * k; }
// ?1 = pos, ?2 = data, key K at key_bytes_param / sequence_floor_param;
// returns pos, s0, s1, ...
std::string sql_insert(const FileDefinition& def);
// ?1 = data, ?2 = pos, and for each key K in `changed` (bit K) its bytes and
// floor as for insert; returns s0, s1, ...
std::string sql_update(const FileDefinition& def, uint32_t changed);
std::string sql_delete(const FileDefinition& def);  // ?1 = pos; returns s0, s1, ...
std::string sql_count();
std::string sql_last_position();  // the highest position in use and the one kept in the header

}  // namespace platform::recman
