// Placeholder until the code page tables land.
#include "platform/codepage/cp437.h"

namespace cp437 {
char32_t to_unicode(uint8_t b) { return b == 0 ? U' ' : static_cast<char32_t>(b); }
std::string to_utf8(uint8_t b) { return std::string(1, b >= 32 && b < 127 ? static_cast<char>(b) : ' '); }
std::string bytes_to_utf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += to_utf8(static_cast<uint8_t>(c));
  return out;
}
std::optional<uint8_t> from_unicode(char32_t cp) {
  if (cp < 128) return static_cast<uint8_t>(cp);
  return std::nullopt;
}
std::optional<std::string> utf8_to_bytes(std::string_view utf8, std::size_t*) { return std::string(utf8); }
std::string text_file_to_bytes(std::string_view raw) { return std::string(raw); }
}  // namespace cp437
