/*
 * Decodes and encodes UTF-8 with bit operations. Decoding runs through next: the lead byte gives
 * the length, the following bytes are checked against the ranges that lead allows, and only then
 * are the payload bits put together. is_valid repeats next up to the end of the text, so both
 * accept the same sequences.
 */
#include "platform/codepage/utf8.h"

namespace utf8 {

int sequence_length(uint8_t lead) {
  if (lead < 0x80) return 1;
  // The highest value C1h could carry is 7Fh (C1h BFh), which fits in one byte, so two-byte leads
  // start at C2h.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool continuation_ok(uint8_t lead, int index, uint8_t byte) {
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  // Only the second byte needs a narrower range, as it holds the highest bits after the lead: E0h
  // 9Fh BFh would give 7FFh, which fits in two bytes.
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;       // overlong three-byte form
    else if (lead == 0xED) high = 0x9F;  // UTF-16 surrogates
    else if (lead == 0xF0) low = 0x90;   // overlong four-byte form
    else if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  }
  return byte >= low && byte <= high;
}

char32_t decode_sequence(std::string_view seq) {
  const auto lead = static_cast<uint8_t>(seq[0]);
  // Indexed by sequence length, so seq must hold 1 to 4 bytes; entry 0 is just filler.
  static constexpr uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = lead & kLeadMask[seq.size()];
  // For E2h 82h ACh the value grows from 2h to 82h to 20ACh.
  for (std::size_t i = 1; i < seq.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(seq[i]) & 0x3F);
  return cp;
}

std::optional<char32_t> next(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<uint8_t>(text[pos]);
  const int len = sequence_length(lead);
  // This length check must come before the loop, which reads text[pos + i] without one.
  if (len == 0 || pos + static_cast<std::size_t>(len) > text.size()) return std::nullopt;
  for (int i = 1; i < len; ++i) {
    if (!continuation_ok(lead, i, static_cast<uint8_t>(text[pos + i]))) return std::nullopt;
  }
  const char32_t cp = decode_sequence(text.substr(pos, len));
  pos += len;
  return cp;
}

bool is_valid(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!next(text, pos)) return false;
  }
  return true;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace utf8
