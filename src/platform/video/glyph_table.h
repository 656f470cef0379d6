#pragma once
// How each code page 437 byte is sent to the terminal in one glyph mode:
// UTF-8, 7-bit with the DEC special graphics set for line drawing, or plain
// ASCII approximations. Control bytes are never sent raw.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video/terminal_caps.h"

namespace platform {

struct Glyph {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
  // Sent while the DEC special graphics set is selected (ESC ( 0).
  bool dec_graphics = false;
  std::string_view text() const { return {bytes.data(), length}; }
};

class GlyphTable {
 public:
  explicit GlyphTable(GlyphMode mode);
  const Glyph& operator[](uint8_t byte) const { return glyphs_[byte]; }

 private:
  std::array<Glyph, 256> glyphs_{};
};

// The 7-bit character that stands for code page 437 byte `byte` on a terminal
// without UTF-8 or line drawing (printable ASCII stands for itself).
char ascii_approximation(uint8_t byte);

}  // namespace platform
