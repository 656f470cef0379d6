/*
 * Checks the code page 437 conversions from both ends. A table of fixed byte and glyph pairs pins
 * the mapping itself, and round trips over bytes 1 to 255 show that the two directions agree. Byte
 * 0 stays out of the round trips because it maps to a space, and a space maps back to 20h. The
 * other tests cover refusal: strict decoding must give nothing and point at the offending
 * character, while the text-file conversion must still produce bytes.
 */
#include "platform/codepage/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string all_bytes_from(int first) {
  std::string s;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = first; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(Cp437, GlyphsOfRepresentativeBytes) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'},
      {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
      {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'},
      {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437::to_unicode(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Cp437, EveryNonZeroByteRoundTripsThroughUnicode) {
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = cp437::to_unicode(static_cast<uint8_t>(b));
    // Passing for all 255 bytes also shows that no two of them share a glyph, as from_unicode
    // could return only one of the pair.
    ASSERT_EQ(cp437::from_unicode(cp), b) << "byte " << b;
  }
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8Text) {
  const std::string bytes = all_bytes_from(1);
  const auto back = cp437::utf8_to_bytes(cp437::bytes_to_utf8(bytes));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, bytes);
}

TEST(Cp437, ToUtf8EncodesTheGlyph) {
  EXPECT_EQ(cp437::to_utf8(0x00), " ");
  EXPECT_EQ(cp437::to_utf8('a'), "a");
  EXPECT_EQ(cp437::to_utf8(0x10), "\u25BA");
  EXPECT_EQ(cp437::to_utf8(0xC9), "\u2554");
  EXPECT_EQ(cp437::bytes_to_utf8(std::string("\xC9\xCD\xBB", 3)), "\u2554\u2550\u2557");
}

TEST(Cp437, FromUnicodeOfControlsAndMissingCharacters) {
  // Control codes map to the byte of the same value even though to_unicode shows that byte as a
  // graphic: U+000D and U+266A both lead to 13.
  EXPECT_EQ(cp437::from_unicode(U'\0'), 0);
  EXPECT_EQ(cp437::from_unicode(U'\r'), 13);
  EXPECT_EQ(cp437::from_unicode(U'\x1F'), 0x1F);
  EXPECT_EQ(cp437::from_unicode(U'\x7F'), 0x7F);
  EXPECT_EQ(cp437::from_unicode(U'\u03B2'), 0xE1);  // beta typed for the sharp s
  EXPECT_EQ(cp437::from_unicode(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(cp437::from_unicode(U'\u4E2D'), std::nullopt);
  EXPECT_EQ(cp437::from_unicode(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, Utf8ToBytesReportsTheFirstOffendingCharacter) {
  struct Case {
    std::string text;
    std::size_t bad;
  };
  // The index is that of the character's lead byte, not of the byte that breaks it: in the
  // surrogate case EDh at 1 is reported, though A0h at 2 is what rules it out.
  const Case cases[] = {
      {"ab\u20ACcd", 2},      // a character the code page lacks
      {"ab\xC3", 2},          // cut-off sequence
      {"\xC0\x80", 0},        // overlong NUL
      {"x\xED\xA0\x80", 1},   // surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"ok\x80", 2},          // stray continuation byte
  };
  for (const auto& c : cases) {
    // 999 lies beyond every text above, so a call that left the index unset would fail the second
    // check.
    std::size_t bad = 999;
    EXPECT_EQ(cp437::utf8_to_bytes(c.text, &bad), std::nullopt) << c.text;
    EXPECT_EQ(bad, c.bad) << c.text;
  }
  EXPECT_EQ(cp437::utf8_to_bytes("Caf\u00E9 \u00BD"), std::string("Caf\x82 \xAB"));
  // Empty text is valid, so the result holds an empty string, which is not the same as nothing.
  EXPECT_EQ(cp437::utf8_to_bytes(""), std::string());
}

TEST(Cp437, TextFilesAreUtf8WhenValidElseCodePageBytes) {
  struct Case {
    std::string raw;
    std::string bytes;
  };
  // In the last case C9h calls for a continuation byte from 80h to BFh and CDh is not one, so the
  // whole text is kept as code page bytes.
  const Case cases[] = {
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {"\u2554\u2550\u2557 Caf\u00E9", "\xC9\xCD\xBB Caf\x82"},
      {"\xEF\xBB\xBFtitle", "title"},            // byte order mark dropped
      {"price \u20AC5", "price ?5"},              // missing glyph becomes '?'
      {"\xC9\xCD\xBB Caf\x82", "\xC9\xCD\xBB Caf\x82"},  // not UTF-8: already CP437
  };
  for (const auto& c : cases) EXPECT_EQ(cp437::text_file_to_bytes(c.raw), c.bytes) << c.raw;
}

}  // namespace
