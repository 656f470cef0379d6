#pragma once
// The SQL layout of a database file: table `records` holds one row per record
// (physical position = rowid `pos`, the record as BLOB `data`, and per key K
// its compared bytes `kK` and sequence `sK`, indexed together); table
// `recman_file` holds the definition and the marker that the file is ours.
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
// ?1 = data, ?(2+K) = key K bytes; returns pos, s0, s1, ...
std::string sql_insert(const FileDefinition& def);
// ?1 = data, ?2 = pos, ?(3+K) = key K bytes for each key K in `changed`
// (bit K), whose sequence moves to the end of its new group; returns s0, s1, ...
std::string sql_update(const FileDefinition& def, uint32_t changed);
std::string sql_delete();  // ?1 = pos
std::string sql_count();

}  // namespace platform::recman
