#pragma once
// A record is stored without its trailing zero bytes and zero-filled to the
// file's record length again when read: a copy of a form is mostly values
// not filled in, and writing them would double what a large import writes.
// A stored record longer than the record length is damage.
#include <cstdint>
#include <cstring>
#include <span>

namespace platform::recman {

inline std::span<const uint8_t> stored_record(std::span<const uint8_t> record) {
  std::size_t n = record.size();
  // Eight bytes at a time over the long run of zeros most records end in.
  for (uint64_t word; n > 8; n -= 8) {
    std::memcpy(&word, record.data() + n - 8, 8);
    if (word != 0) break;
  }
  while (n > 1 && record[n - 1] == 0) --n;
  return record.first(n);
}

inline bool load_record(std::span<const uint8_t> stored, std::size_t record_length, std::span<uint8_t> data) {
  if (stored.size() > record_length || data.size() < record_length) return false;
  if (!stored.empty()) std::memcpy(data.data(), stored.data(), stored.size());
  std::memset(data.data() + stored.size(), 0, record_length - stored.size());
  return true;
}

}  // namespace platform::recman
