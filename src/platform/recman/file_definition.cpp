/*
 * Turns the raw bytes of a definition into a checked FileDefinition, and later back into the bytes
 * that Stat returns. parse_file_definition fills a local object and moves it out only at the end,
 * so a refused definition leaves the caller's object as it was. key_of and search_key put stored
 * and sought keys through the same collating table, so that the two can be compared byte by byte.
 */
#include "platform/recman/file_definition.h"

#include <algorithm>
#include <cstring>

#include "platform/recman/record_manager.h"

namespace platform::recman {

namespace {

// The caller must know that off + 1 is inside the data. The bytes 0x00 0x02 read as 512.
uint16_t word_at(std::span<const uint8_t> d, size_t off) {
  return static_cast<uint16_t>(d[off] | (d[off + 1] << 8));
}

bool valid_page_size(uint16_t size) { return size >= 512 && size <= 4096 && size % 512 == 0; }

}  // namespace

// A parsed definition keeps each key inside record_length and has a table whenever a key is
// alternate, so only `k` and the record's size are left to the caller.
void FileDefinition::key_of(int k, const uint8_t* record, uint8_t* out) const {
  const KeyDefinition& key = keys[k];
  const uint8_t* src = record + key.position - 1;
  if (key.alternate()) {
    for (int i = 0; i < key.length; ++i) out[i] = (*collating_table)[src[i]];
  } else {
    std::memcpy(out, src, key.length);
  }
}

void FileDefinition::search_key(int k, std::span<const uint8_t> given, uint8_t* out) const {
  const KeyDefinition& key = keys[k];
  size_t n = std::min<size_t>(key.length, given.size());
  for (size_t i = 0; i < key.length; ++i) {
    // The padding goes through the table too: a short alternate key ends in table[0], not in plain
    // zeros.
    uint8_t b = i < n ? given[i] : 0;
    out[i] = key.alternate() ? (*collating_table)[b] : b;
  }
}

int16_t parse_file_definition(std::span<const uint8_t> data, FileDefinition& out) {
  using namespace recman_status;
  if (data.size() < kFileHeaderSize) return kDataBufferTooShort;
  FileDefinition def;
  def.record_length = word_at(data, 0);
  def.page_size = word_at(data, 2);
  uint16_t key_count = word_at(data, 4);
  if (def.record_length == 0 || def.record_length > kMaxRecordLength) return kInvalidRecordLength;
  if (!valid_page_size(def.page_size)) return kPageSizeError;
  if (key_count == 0 || key_count > kMaxKeys) return kNumberOfKeys;
  size_t keys_end = kFileHeaderSize + kKeyDefinitionSize * key_count;
  if (data.size() < keys_end) return kDataBufferTooShort;

  bool any_alternate = false;
  for (int k = 0; k < key_count; ++k) {
    size_t off = kFileHeaderSize + kKeyDefinitionSize * k;
    KeyDefinition key{word_at(data, off), word_at(data, off + 2), word_at(data, off + 4)};
    if (key.length == 0 || key.length > kMaxKeyLength) return kInvalidKeyLength;
    // With 100-byte records a key at 91 may be 10 bytes long (91 + 10 - 1 = 100), but not 11.
    if (key.position == 0 || key.position + key.length - 1 > def.record_length) return kInvalidKeyPosition;
    if (key.flags & ~key_flag::kSupported) return kInvalidKeyFlags;
    any_alternate = any_alternate || key.alternate();
    def.keys.push_back(key);
  }

  size_t total = keys_end;
  if (any_alternate) {
    total += kCollatingBlockSize;
    if (data.size() < total) return kDataBufferTooShort;
    if (data[keys_end] != kCollatingMarker) return kInvalidAlternateSequence;
    std::array<uint8_t, 256> table;
    std::memcpy(table.data(), data.data() + keys_end + 9, 256);
    def.collating_table = table;
  }

  // Bytes past the last checked block are dropped, so a larger caller's buffer is harmless.
  def.bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(total));
  std::fill_n(def.bytes.begin() + kRecordCountOffset, 4, 0);
  for (int k = 0; k < key_count; ++k) {
    std::fill_n(def.bytes.begin() + static_cast<std::ptrdiff_t>(kFileHeaderSize + kKeyDefinitionSize * k + 6),
                4, 0);
  }
  out = std::move(def);
  return kSuccess;
}

std::vector<uint8_t> stat_image(const FileDefinition& def, uint32_t record_count) {
  std::vector<uint8_t> image = def.bytes;
  // Low byte first: a count of 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) image[kRecordCountOffset + i] = static_cast<uint8_t>(record_count >> (8 * i));
  return image;
}

}  // namespace platform::recman
