#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard/key_decoder.h"

namespace {

using platform::encode_key;

TEST(EncodeKey, MainKeysAsXtermSendsThem) {
  struct Case {
    uint16_t code;
    std::string bytes;
  };
  const Case cases[] = {
      {'a', "a"},          {13, "\r"},           {10, "\n"},          {9, "\t"},
      {27, "\x1b"},        {8, "\x7f"},          {127, "\x08"},       {0x82, "\u00E9"},
      {0x3B00, "\x1bOP"},  {0x3E00, "\x1bOS"},   {0x3F00, "\x1b[15~"}, {0x4400, "\x1b[21~"},
      {0x4800, "\x1b[A"},  {0x4B00, "\x1b[D"},   {0x4700, "\x1b[H"},  {0x4F00, "\x1b[F"},
      {0x4900, "\x1b[5~"}, {0x5100, "\x1b[6~"},  {0x5200, "\x1b[2~"}, {0x5300, "\x1b[3~"},
      {0x0F00, "\x1b[Z"},  {0x7300, "\x1b[1;5D"}, {0x7500, "\x1b[1;5F"}, {0x7700, "\x1b[1;5H"},
      {0x8400, "\x1b[5;5~"}, {0x7600, "\x1b[6;5~"}, {0x5400, "\x1b[1;2P"}, {0x1E00, "\x1b" "a"},
      {0x2C00, "\x1b" "z"}, {0x7800, "\x1b" "1"}, {0x0300, std::string(1, '\0')},
      {0x0100, ""},  // no terminal key sends it
  };
  for (const auto& c : cases) EXPECT_EQ(encode_key(c.code), c.bytes) << std::hex << c.code;
}

TEST(EncodeKey, ApplicationCursorModeUsesSs3ForUnmodifiedCursorKeys) {
  EXPECT_EQ(encode_key(0x4800, true), "\x1bOA");
  EXPECT_EQ(encode_key(0x4700, true), "\x1bOH");
  EXPECT_EQ(encode_key(0x7300, true), "\x1b[1;5D");
  EXPECT_EQ(encode_key(0x4900, true), "\x1b[5~");
}

// What the encoder writes, the decoder reads back as the same key (Alt+digit
// aside: the decoder reads Esc followed by a digit as a function key).
TEST(EncodeKey, DecoderReadsEveryEncodedKeyBack) {
  std::vector<uint16_t> codes = {8, 9, 10, 13, 27, 127, 0x0300, 0x0F00, 0x0E00, 0x1C00};
  for (uint16_t c = 32; c < 256; ++c) codes.push_back(c);
  for (uint16_t scan = 0x10; scan <= 0xA3; ++scan) {
    const uint16_t code = static_cast<uint16_t>(scan << 8);
    if (code >= 0x7800 && code <= 0x8100) continue;
    if (!encode_key(code).empty()) codes.push_back(code);
  }
  for (uint16_t code : codes) {
    platform::KeyDecoder d;
    for (char b : encode_key(code)) d.feed(static_cast<uint8_t>(b), 0);
    d.tick(platform::KeyDecoder::kEscTimeoutMs);
    ASSERT_TRUE(d.has_key()) << std::hex << code;
    EXPECT_EQ(d.pop_key(), code) << std::hex << code;
    EXPECT_FALSE(d.has_key()) << std::hex << code;
  }
}

}  // namespace
