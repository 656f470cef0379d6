#pragma once
// A growable, length-counted byte buffer: printer output may hold any byte,
// NUL included, so nothing here is ended by a zero.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelix {

struct ByteBuffer {
  std::vector<uint8_t> bytes;

  void push(uint8_t b) { bytes.push_back(b); }
  void append(std::span<const uint8_t> s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void repeat(uint8_t b, std::size_t n) { bytes.insert(bytes.end(), n, b); }
  std::size_t size() const { return bytes.size(); }
  void clear() { bytes.clear(); }
};

}  // namespace kelix
