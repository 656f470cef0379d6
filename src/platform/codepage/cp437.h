#pragma once
// Code page 437, the character set of display memory, copy values, layouts and
// printer output, and its mapping to and from Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode code point of the glyph for byte b, including the graphic
// glyphs of the control range (01h smiley, 10h right-pointing triangle, ...).
// Byte 0 maps to a space.
char32_t to_unicode(uint8_t b);
// The same glyph as UTF-8.
std::string to_utf8(uint8_t b);
// Bytes as UTF-8 text, glyph by glyph.
std::string bytes_to_utf8(std::string_view bytes);
// The byte whose glyph is `cp`, if code page 437 has it. Printable ASCII maps
// to itself; the control-range glyphs map back to their bytes.
std::optional<uint8_t> from_unicode(char32_t cp);
// Decodes UTF-8 text into code page 437 bytes. Returns nothing when the text is
// not valid UTF-8 or holds a character the code page lacks; `bad_index`, when
// given, receives the byte index of the first offending character.
std::optional<std::string> utf8_to_bytes(std::string_view utf8, std::size_t* bad_index = nullptr);
// Text a person wrote: UTF-8 when it is valid UTF-8, else taken as code page
// 437 bytes already. Characters the code page lacks become '?'.
std::string text_file_to_bytes(std::string_view raw);

}  // namespace cp437
