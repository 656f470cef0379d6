#pragma once
// The record manager's file specification for db_create: a 16-byte file part
// (record length, page size, number of keys, file flags) followed by one
// 16-byte part per key (position from 1, length, key flags).
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qv {

namespace key_flags {
constexpr uint16_t kUnique = 0, kDuplicates = 1, kModifiable = 2, kAlternateSequence = 32;
}  // namespace key_flags

struct KeySpec {
  uint16_t position;   // first byte of the key in the record, counting from 1
  uint16_t length;
  uint16_t flags;
};

std::vector<uint8_t> file_specification(uint16_t record_length, uint16_t page_size,
                                        std::initializer_list<KeySpec> keys, uint16_t file_flags = 0);

}  // namespace qv
