// Placeholder until the decoder lands.
#include "platform/keyboard/key_decoder.h"

namespace platform {
struct KeyDecoder::State {};
KeyDecoder::KeyDecoder(uint8_t) : state_(new State) {}
KeyDecoder::~KeyDecoder() { delete state_; }
void KeyDecoder::feed(uint8_t byte, uint64_t) { keys_.push_back(byte); }
void KeyDecoder::tick(uint64_t) {}
uint64_t KeyDecoder::deadline_ms() const { return 0; }
uint16_t KeyDecoder::pop_key() {
  uint16_t k = keys_.front();
  keys_.pop_front();
  return k;
}
std::string encode_key(uint16_t code) { return std::string(1, static_cast<char>(code & 0xFF)); }
}  // namespace platform
