#include "platform/codepage/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/codepage/utf8.h"

namespace cp437 {

namespace {

// The glyph of every byte as the PC's character generator draws it. Byte 0
// draws nothing and is shown as a space.
constexpr std::array<char16_t, 256> kGlyphs = {
    // 00h-1Fh: the graphic glyphs of the control range
    u' ', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    // 20h-7Eh: ASCII
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~',
    // 7Fh: house
    u'\u2302',
    // 80h-AFh: accented letters, currency, punctuation
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // B0h-DFh: shades, box drawing, blocks
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // E0h-FFh: Greek letters and mathematical signs
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

struct Reverse {
  char32_t cp;
  uint8_t byte;
};

// Characters people type or paste for a glyph that has another code point in
// the table above: beta for the sharp s, the micro and ohm signs, n-ary sum.
constexpr std::array<Reverse, 4> kAliases = {{
    {U'\u03B2', 0xE1},
    {U'\u03BC', 0xE6},
    {U'\u2126', 0xEA},
    {U'\u2211', 0xE4},
}};

// Every glyph of bytes 01h-FFh plus the aliases, sorted by code point for a
// binary search. Byte 0 is left out: its space belongs to 20h.
constexpr auto kReverse = [] {
  std::array<Reverse, 255 + kAliases.size()> table{};
  for (int b = 1; b < 256; ++b) table[b - 1] = {kGlyphs[b], static_cast<uint8_t>(b)};
  for (std::size_t i = 0; i < kAliases.size(); ++i) table[255 + i] = kAliases[i];
  std::sort(table.begin(), table.end(), [](const Reverse& a, const Reverse& b) { return a.cp < b.cp; });
  return table;
}();

static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](const Reverse& a, const Reverse& b) { return a.cp == b.cp; }) ==
                  kReverse.end(),
              "every glyph belongs to one byte");

}  // namespace

char32_t to_unicode(uint8_t b) { return kGlyphs[b]; }

std::string to_utf8(uint8_t b) {
  std::string out;
  utf8::append(out, kGlyphs[b]);
  return out;
}

std::string bytes_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) utf8::append(out, kGlyphs[static_cast<uint8_t>(c)]);
  return out;
}

std::optional<uint8_t> from_unicode(char32_t cp) {
  // Control characters (typed control keys, tabs and line ends in text) and
  // DEL stand for themselves.
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                                   [](const Reverse& r, char32_t value) { return r.cp < value; });
  if (it == kReverse.end() || it->cp != cp) return std::nullopt;
  return it->byte;
}

std::optional<std::string> utf8_to_bytes(std::string_view text, std::size_t* bad_index) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const auto cp = utf8::next(text, pos);
    const auto byte = cp ? from_unicode(*cp) : std::nullopt;
    if (!byte) {
      if (bad_index) *bad_index = start;
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string text_file_to_bytes(std::string_view raw) {
  if (!utf8::is_valid(raw)) return std::string(raw);
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (raw.substr(0, kByteOrderMark.size()) == kByteOrderMark) raw.remove_prefix(kByteOrderMark.size());
  std::string out;
  out.reserve(raw.size());
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const auto byte = from_unicode(*utf8::next(raw, pos));
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace cp437
