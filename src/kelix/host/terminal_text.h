#pragma once
// Pieces of what the host writes to a terminal: decimal parameters of
// control sequences and characters in UTF-8 (nothing for a value that is
// no character).
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/codepage/utf8.h"

namespace kelix::host {

inline void append_number(std::string& out, uint32_t n) {
  char buf[12];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

inline void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x110000) utf8::append(out, static_cast<char32_t>(c));
}

}  // namespace kelix::host
