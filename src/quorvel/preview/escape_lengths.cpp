#include "quorvel/preview/escape_lengths.h"

#include <string_view>

namespace qv::preview {

namespace {

constexpr std::string_view kPlacementTwo = "@012PMgEFGH\x0f\x0e";
constexpr std::string_view kPlacementThree = "3A+Jj-W!";
constexpr std::string_view kNoEffectTwo = "456789<OT#=>";
constexpr std::string_view kNoEffectThree = "xkNQlRtUspSwra %/qmI\x19i";
constexpr std::string_view kPlacementFour = "$\\";
constexpr std::string_view kNoEffectFour = "efc";

bool in(std::string_view set, uint8_t c) { return set.find(static_cast<char>(c)) != std::string_view::npos; }

std::size_t byte_at(std::span<const uint8_t> b, std::size_t i) { return i < b.size() ? b[i] : 0; }

EscapeSpan fixed(std::span<const uint8_t> b, std::size_t length, EscapeKind kind) {
  return {length, kind, b.size() >= length};
}

// A sequence of `head` bytes whose last two give a little-endian count of
// data units of `unit` bytes each.
EscapeSpan counted(std::span<const uint8_t> b, std::size_t head, std::size_t unit) {
  if (b.size() < head) return {b.size(), EscapeKind::kGraphics, false};
  const std::size_t count = byte_at(b, head - 2) | (byte_at(b, head - 1) << 8);
  return fixed(b, head + count * unit, EscapeKind::kGraphics);
}

// ESC c ... NUL: tab stops and the like, a list ended by NUL (at most `max` values).
EscapeSpan nul_ended(std::span<const uint8_t> b, std::size_t first, std::size_t max) {
  for (std::size_t i = first; i < b.size() && i < first + max + 1; ++i) {
    if (b[i] == 0) return {i + 1, EscapeKind::kNoEffect, true};
  }
  if (b.size() >= first + max + 1) return {first + max + 1, EscapeKind::kNoEffect, true};
  return {b.size(), EscapeKind::kNoEffect, false};
}

// ESC & NUL n m, then one downloaded character for every code from n to m.
EscapeSpan download(std::span<const uint8_t> b, PrinterFamily family) {
  if (b.size() < 5) return {b.size(), EscapeKind::kGraphics, false};
  const std::size_t first = b[3], last = b[4];
  std::size_t at = 5;
  for (std::size_t code = first; code <= last; ++code) {
    if (family == PrinterFamily::kNinePin) {
      at += 12;  // attribute byte and 11 columns
    } else {
      if (b.size() < at + 3) return {b.size(), EscapeKind::kGraphics, false};
      at += 3 + static_cast<std::size_t>(b[at + 1]) * 3;  // space before, columns, space after; 3 bytes a column
    }
    if (at > b.size()) return {b.size(), EscapeKind::kGraphics, false};
  }
  return {at, EscapeKind::kGraphics, true};
}

}  // namespace

EscapeSpan escape_span(std::span<const uint8_t> b, PrinterFamily family) {
  if (b.size() < 2) return {b.size(), EscapeKind::kUnknown, false};
  const uint8_t c = b[1];
  if (in(kPlacementTwo, c)) return fixed(b, 2, EscapeKind::kPlacement);
  if (in(kPlacementThree, c)) return fixed(b, 3, EscapeKind::kPlacement);
  if (in(kNoEffectTwo, c)) return fixed(b, 2, EscapeKind::kNoEffect);
  if (in(kNoEffectThree, c)) return fixed(b, 3, EscapeKind::kNoEffect);
  if (in(kPlacementFour, c)) return fixed(b, 4, EscapeKind::kPlacement);
  if (in(kNoEffectFour, c)) return fixed(b, 4, EscapeKind::kNoEffect);
  switch (c) {
    case 'C':  // page length: ESC C n lines, or ESC C NUL n inches
      if (b.size() < 3) return {b.size(), EscapeKind::kNoEffect, false};
      return fixed(b, b[2] == 0 ? 4 : 3, EscapeKind::kNoEffect);
    case 'X':  // select font by pitch and point (24-pin)
      return fixed(b, 5, EscapeKind::kNoEffect);
    case ':':  // copy ROM to RAM: ESC : NUL n m
      return fixed(b, 5, EscapeKind::kNoEffect);
    case '?':  // reassign bit-image mode
      return fixed(b, 4, EscapeKind::kNoEffect);
    case 'D':  // horizontal tabs, up to 32, NUL-ended
      return nul_ended(b, 2, 32);
    case 'B':  // vertical tabs, up to 16, NUL-ended
      return nul_ended(b, 2, 16);
    case 'b':  // vertical tabs of a channel: ESC b c ... NUL
      return nul_ended(b, 3, 16);
    case 'K': case 'L': case 'Y': case 'Z':  // bit image: ESC K nL nH data
      return counted(b, 4, 1);
    case '*': {  // bit image: ESC * m nL nH data; 24-pin densities send 3 bytes a column
      if (b.size() < 3) return {b.size(), EscapeKind::kGraphics, false};
      const std::size_t unit = family == PrinterFamily::kTwentyFourPin && b[2] >= 32 ? 3 : 1;
      return counted(b, 5, unit);
    }
    case '^':  // 9-pin graphics: ESC ^ m nL nH data, 2 bytes a column
      return counted(b, 5, 2);
    case '(':  // extended commands: ESC ( c nL nH data
      return counted(b, 5, 1);
    case '&':
      return download(b, family);
    default:
      return {2, EscapeKind::kUnknown, true};
  }
}

}  // namespace qv::preview
