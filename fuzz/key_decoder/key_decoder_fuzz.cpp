// The terminal byte decoder on arbitrary bytes arriving in chunks at arbitrary
// times. Input: one byte choosing the erase character, then chunks, each a
// control byte (low four bits: length - 1; high four bits: the pause before
// the chunk, in steps of 6 ms, so pauses reach past the lone-Esc time-out)
// followed by its bytes.
//
// Checked: the decoder's deadline is never in the past; every key is a PC
// code (a character, or a scan code times 256); every key the encoder can
// write decodes back to itself; and after the last time-out the decoder is in
// its ground state, so a known sequence that follows decodes exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/keyboard/key_decoder.h"
#include "platform/keyboard/pc_keys.h"

namespace {

using platform::KeyDecoder;

constexpr uint64_t kPauseStepMs = 6;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool is_pc_code(uint16_t key) { return key != 0 && (key <= 0xFF || (key & 0xFF) == 0); }

void check_round_trip(uint16_t key) {
  if (platform::pc_keys::digit_of_alt_code(key)) return;  // ESC and a digit reads as F1-F10
  const std::string bytes = platform::encode_key(key);
  if (bytes.empty()) return;
  KeyDecoder fresh;
  for (char b : bytes) fresh.feed(static_cast<uint8_t>(b), 0);
  fresh.tick(KeyDecoder::kEscTimeoutMs);
  check(fresh.pop_key() == key);
  check(!fresh.has_key());
}

void take_keys(KeyDecoder& decoder) {
  while (decoder.has_key()) {
    const uint16_t key = decoder.pop_key();
    check(is_pc_code(key));
    check_round_trip(key);
  }
}

void check_deadline(const KeyDecoder& decoder, uint64_t now) {
  const uint64_t deadline = decoder.deadline_ms();
  check(deadline == 0 || deadline > now);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  KeyDecoder decoder((data[0] & 1) ? 0x08 : 0x7F);
  uint64_t now = 1000;
  std::size_t i = 1;
  while (i < size) {
    const uint8_t control = data[i++];
    const std::size_t length = (control & 0x0F) + 1u;
    now += (control >> 4) * kPauseStepMs;
    decoder.tick(now);
    check_deadline(decoder, now);
    take_keys(decoder);
    for (std::size_t k = 0; k < length && i < size; ++k) decoder.feed(data[i++], now);
    check_deadline(decoder, now);
    take_keys(decoder);
  }
  now += KeyDecoder::kEscTimeoutMs;
  decoder.tick(now);
  check(decoder.deadline_ms() == 0);
  take_keys(decoder);
  for (char b : std::string("\x1b[1;5Fq")) decoder.feed(static_cast<uint8_t>(b), now + 1);
  check(decoder.pop_key() == 0x7500);  // Ctrl+End
  check(decoder.pop_key() == 'q');
  check(!decoder.has_key());
  return 0;
}
