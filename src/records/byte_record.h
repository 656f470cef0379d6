#pragma once
// Fixed-size little-endian records stored on disk or shared between the two
// programs. Each record is a byte array with named accessors, so its layout is
// exactly the stored one and no packed structs are needed.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace records {

template <std::size_t N>
struct ByteRecord {
  static constexpr std::size_t kSize = N;
  std::array<uint8_t, N> bytes{};

  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
  static constexpr std::size_t size() { return N; }

  uint16_t u16(std::size_t off) const { return static_cast<uint16_t>(bytes[off] | (bytes[off + 1] << 8)); }
  int16_t i16(std::size_t off) const { return static_cast<int16_t>(u16(off)); }
  void set_u16(std::size_t off, uint16_t v) {
    bytes[off] = static_cast<uint8_t>(v & 0xFF);
    bytes[off + 1] = static_cast<uint8_t>(v >> 8);
  }
  void set_i16(std::size_t off, int16_t v) { set_u16(off, static_cast<uint16_t>(v)); }

  // A NUL-terminated text field of `size` bytes: the text ends at the first NUL
  // or at the end of the field.
  std::string text(std::size_t off, std::size_t size) const {
    const char* p = reinterpret_cast<const char*>(bytes.data() + off);
    return std::string(p, strnlen(p, size));
  }
  // Stores at most size - 1 characters and zero-fills the rest of the field.
  void set_text(std::size_t off, std::size_t size, std::string_view s) {
    std::fill_n(bytes.begin() + off, size, uint8_t{0});
    std::size_t n = std::min(s.size(), size - 1);
    std::memcpy(bytes.data() + off, s.data(), n);
  }
  void clear() { bytes.fill(0); }
};

}  // namespace records
