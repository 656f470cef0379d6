/*
 * Turns a message into the bytes of one packet and back, with both 16-bit numbers low byte first.
 * encode cuts a text that is too long, while decode refuses a packet that deviates in any header
 * field or in its length.
 */
#include "platform/resident/messages.h"

#include <algorithm>

namespace platform::resident {

std::vector<uint8_t> encode(const Message& m) {
  const std::size_t n = std::min(m.text.size(), kMaxText);
  std::vector<uint8_t> out(kHeaderSize + n);
  out[0] = 'K';
  out[1] = 'X';
  out[2] = kChannelVersion;
  out[3] = static_cast<uint8_t>(m.kind);
  out[4] = static_cast<uint8_t>(m.value & 0xFF);
  // 0xBEEF goes out as EF BE.
  out[5] = static_cast<uint8_t>(m.value >> 8);
  out[6] = static_cast<uint8_t>(n & 0xFF);
  out[7] = static_cast<uint8_t>(n >> 8);
  std::copy_n(m.text.begin(), n, out.begin() + kHeaderSize);
  return out;
}

bool is_request(Kind k) {
  const uint8_t v = static_cast<uint8_t>(k);
  // Relies on the request kinds being numbered without gaps from hello to panel_status.
  return v >= static_cast<uint8_t>(Kind::hello) && v <= static_cast<uint8_t>(Kind::panel_status);
}

std::optional<Message> decode(std::span<const uint8_t> p) {
  if (p.size() < kHeaderSize || p[0] != 'K' || p[1] != 'X' || p[2] != kChannelVersion) return std::nullopt;
  const Kind kind = static_cast<Kind>(p[3]);
  if (!is_request(kind) && kind != Kind::answer) return std::nullopt;
  const std::size_t n = static_cast<std::size_t>(p[6] | (p[7] << 8));
  // The packet must end exactly with its text: a length of 3 needs 11 bytes.
  if (n > kMaxText || p.size() != kHeaderSize + n) return std::nullopt;
  Message m;
  m.kind = kind;
  m.value = static_cast<uint16_t>(p[4] | (p[5] << 8));
  m.text.assign(p.begin() + kHeaderSize, p.end());
  return m;
}

}  // namespace platform::resident
