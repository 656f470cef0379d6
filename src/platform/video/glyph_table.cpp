#include "platform/video/glyph_table.h"

#include <string>

#include "platform/codepage/cp437.h"

namespace platform {

namespace {

// One character per byte 00h-1Fh, then 7Fh-FFh (printable ASCII is itself).
constexpr std::string_view kLowApprox = " oo*****#o#*****><|!PS-|^v><L-^v";
constexpr std::string_view kHighApprox =
    "^"                  // 7F  house
    "CueaaaaceeeiiiAA"   // 80-8F
    "EaAooouuyOUcLYPf"   // 90-9F
    "aiounNao?--%%!<>"   // A0-AF
    "###|++++++|+++++"   // B0-BF
    "++++-++++++++=++"   // C0-CF
    "+++++++++++#####"   // D0-DF
    "aBGpSsutFOOd8oen"   // E0-EF
    "=+><()/~o..vn2# ";  // F0-FF
static_assert(kLowApprox.size() == 32);
static_assert(kHighApprox.size() == 129);

// Box-drawing and the few other glyphs the DEC special graphics set has.
// Double lines have no DEC form and are drawn single.
char dec_graphics_char(uint8_t byte) {
  switch (byte) {
    case 0xB3: case 0xBA: return 'x';                                   // vertical
    case 0xC4: case 0xCD: return 'q';                                   // horizontal
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';             // top left
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return 'k';             // top right
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return 'm';             // bottom left
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return 'j';             // bottom right
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return 't';             // tee pointing right
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return 'u';             // tee pointing left
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';             // tee pointing down
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';             // tee pointing up
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';             // cross
    case 0xB0: case 0xB1: case 0xB2: return 'a';                        // shades
    case 0x04: return '`';                                              // diamond
    case 0xF8: return 'f';                                              // degree
    case 0xF1: return 'g';                                              // plus/minus
    case 0xF3: return 'y';                                              // less or equal
    case 0xF2: return 'z';                                              // greater or equal
    case 0xE3: return '{';                                              // pi
    case 0x9C: return '}';                                              // pound
    case 0xF9: case 0xFA: case 0x07: return '~';                        // bullet
    default: return 0;
  }
}

Glyph single(char c, bool dec) {
  Glyph g;
  g.bytes[0] = c;
  g.length = 1;
  g.dec_graphics = dec;
  return g;
}

bool printable_ascii(uint8_t b) { return b >= 0x20 && b < 0x7F; }

}  // namespace

char ascii_approximation(uint8_t byte) {
  if (byte < 0x20) return kLowApprox[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  return kHighApprox[byte - 0x7F];
}

GlyphTable::GlyphTable(GlyphMode mode) {
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<uint8_t>(i);
    Glyph& g = glyphs_[b];
    if (mode == GlyphMode::kUtf8) {
      std::string utf8 = cp437::to_utf8(b);
      const bool usable = !utf8.empty() && utf8.size() <= g.bytes.size() &&
                          !(utf8.size() == 1 && !printable_ascii(static_cast<uint8_t>(utf8[0])));
      if (usable) {
        for (std::size_t k = 0; k < utf8.size(); ++k) g.bytes[k] = utf8[k];
        g.length = static_cast<uint8_t>(utf8.size());
      } else {
        g = single(ascii_approximation(b), false);
      }
    } else if (char dec = mode == GlyphMode::kDecGraphics ? dec_graphics_char(b) : 0) {
      g = single(dec, true);
    } else {
      g = single(ascii_approximation(b), false);
    }
  }
}

}  // namespace platform
