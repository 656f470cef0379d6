/*
 * Builds the byte block that db_create takes. The block starts as zeros and the known fields are
 * written at fixed offsets, so bytes not named here stay zero.
 */
#include "quorvel/storage/file_spec.h"

#include <cstddef>

namespace qv {

namespace {

constexpr std::size_t kFilePartSize = 16, kKeyPartSize = 16;
constexpr std::size_t kRecordLength = 0, kPageSize = 2, kKeyCount = 4, kFileFlags = 10;
constexpr std::size_t kKeyPosition = 0, kKeyLength = 2, kKeyFlags = 4;

// Writes the low byte first whatever the machine's own order: 2048 (0x0800) becomes 00 08.
void put_u16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> file_specification(uint16_t record_length, uint16_t page_size,
                                        std::initializer_list<KeySpec> keys, uint16_t file_flags) {
  // Two keys give 16 + 2 * 16 = 48 bytes, with key parts at 16 and 32.
  std::vector<uint8_t> spec(kFilePartSize + keys.size() * kKeyPartSize, 0);
  put_u16(spec, kRecordLength, record_length);
  put_u16(spec, kPageSize, page_size);
  put_u16(spec, kKeyCount, static_cast<uint16_t>(keys.size()));
  put_u16(spec, kFileFlags, file_flags);
  std::size_t part = kFilePartSize;
  for (const KeySpec& key : keys) {
    put_u16(spec, part + kKeyPosition, key.position);
    put_u16(spec, part + kKeyLength, key.length);
    put_u16(spec, part + kKeyFlags, key.flags);
    part += kKeyPartSize;
  }
  return spec;
}

}  // namespace qv
