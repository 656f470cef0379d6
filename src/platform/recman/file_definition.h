#pragma once
// The file definition a database is created from and that Stat returns:
// a 16-byte file header, one 16-byte definition per key and, when a key
// uses it, the alternate collating sequence block (ACh, 8-character name,
// 256-byte table). Little-endian words.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::recman {

namespace key_flag {
constexpr uint16_t kDuplicates = 1, kModifiable = 2, kBinary = 4, kAlternate = 32;
constexpr uint16_t kSupported = kDuplicates | kModifiable | kBinary | kAlternate;
}  // namespace key_flag

constexpr size_t kFileHeaderSize = 16;
constexpr size_t kKeyDefinitionSize = 16;
constexpr size_t kCollatingBlockSize = 1 + 8 + 256;
constexpr uint8_t kCollatingMarker = 0xAC;
constexpr int kMaxKeys = 24;
constexpr int kMaxRecordLength = 4096;
constexpr int kMaxKeyLength = 255;
constexpr size_t kRecordCountOffset = 6;  // as stat_record_count reads it

struct KeyDefinition {
  uint16_t position = 0;  // counted from 1
  uint16_t length = 0;
  uint16_t flags = 0;
  bool duplicates() const { return flags & key_flag::kDuplicates; }
  bool modifiable() const { return flags & key_flag::kModifiable; }
  bool alternate() const { return flags & key_flag::kAlternate; }
};

struct FileDefinition {
  uint16_t record_length = 0;
  uint16_t page_size = 0;
  std::vector<KeyDefinition> keys;
  std::optional<std::array<uint8_t, 256>> collating_table;
  // The definition as stored: header, key definitions and collating
  // block, with the record count and per-key counters zeroed.
  std::vector<uint8_t> bytes;

  bool has_key(int k) const { return k >= 0 && k < static_cast<int>(keys.size()); }

  // The key's bytes of `record` as they are compared: through the collating
  // table when the key has one. `out` must hold keys[k].length bytes.
  void key_of(int k, const uint8_t* record, uint8_t* out) const;
  // The comparable form of a search key given by the caller: its first
  // key-length bytes, zeros where the buffer is shorter.
  void search_key(int k, std::span<const uint8_t> given, uint8_t* out) const;
};

// Reads and checks a definition; returns the record manager status
// (0, or 22, 24, 26, 27, 28, 29, 45, 48) and fills `out` on success.
int16_t parse_file_definition(std::span<const uint8_t> data, FileDefinition& out);

// The Stat answer: the stored definition with the record count at offset 6.
std::vector<uint8_t> stat_image(const FileDefinition& def, uint32_t record_count);

}  // namespace platform::recman
