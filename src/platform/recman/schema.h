#pragma once
// The SQL layout of a database file: table `records` holds one row per record
// (physical position = rowid `pos`, the record's version `ver`, counted up by
// every update, the record as BLOB `data`, and per key K its compared bytes
// `kK` and sequence `sK`, indexed together); table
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

// Files made before records carried a version have no `ver` column until a
// writer adds it (sql_add_version); selects on such a file (`versioned`
// false) read every version as 1.
//
// Statements on key `k`. Each selects pos, data, kK, sK, ver.
std::string sql_key_first(int k, bool versioned);  // whole key order
std::string sql_key_last(int k, bool versioned);   // whole key order, backwards
std::string sql_key_ge(int k, bool versioned);     // ?1 = key bytes
std::string sql_key_gt(int k, bool versioned);
std::string sql_key_le(int k, bool versioned);      // backwards
std::string sql_key_after(int k, bool versioned);   // ?1 = key bytes, ?2 = sequence
std::string sql_key_before(int k, bool versioned);  // backwards

// Whole-row statements: pos, data, then k0, s0, k1, s1, ..., then ver.
std::string sql_by_position(const FileDefinition& def, bool versioned);  // ?1 = pos
std::string sql_step_after(bool versioned);                              // pos, data, ver; ?1 = pos
std::string sql_version_at();                                            // ver; ?1 = pos
std::string sql_add_version();

// A record joins the end of its group on each key with duplicates: its
// sequence is one more than the highest on that key this session has seen,
// which starts from the highest in the file.
std::string sql_last_sequence(int k);  // one row: the highest sequence on key `k`, 0 when none
// The highest sequence in the group of key `k` whose bytes are ?1: another
// program may have added to the group since this one last looked.
std::string sql_group_last_sequence(int k);
constexpr int key_bytes_param(int k) { return 3 + 2 * k; }
constexpr int sequence_param(int k) { return 4 + 2 * k; }
// ?1 = pos, ?2 = data, key K's bytes and sequence at key_bytes_param and
// sequence_param.
std::string sql_insert(const FileDefinition& def);
// ?1 = data, ?2 = pos, and for each key K in `changed` (bit K) its bytes
// and sequence as for insert; the version goes up by one.
std::string sql_update(const FileDefinition& def, uint32_t changed);
std::string sql_delete();  // ?1 = pos
std::string sql_count();
std::string sql_highest_position();  // the highest position in use, 0 when none
std::string sql_kept_position();     // the last position given, as the header keeps it

}  // namespace platform::recman
