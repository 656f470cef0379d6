/*
 * Tests UTF-8 coding at its edges: code points on either side of each change in length must
 * survive append and next, and malformed sequences must be refused with the position unmoved.
 */
#include "platform/codepage/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, AppendAndDecodeRoundTripAtTheLengthBoundaries) {
  for (char32_t cp : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string text;
    utf8::append(text, cp);
    std::size_t pos = 0;
    const auto back = utf8::next(text, pos);
    ASSERT_TRUE(back.has_value()) << std::hex << uint32_t(cp);
    EXPECT_EQ(*back, cp);
    EXPECT_EQ(pos, text.size());
  }
}

TEST(Utf8, RejectsMalformedInputWithoutMovingOn) {
  // E2h 82h is a good start cut short, while E2h followed by "(" fails at its second byte.
  for (std::string bad : {"\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
                          "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE2\x82", "\xE2(\xAC"}) {
    std::size_t pos = 0;
    EXPECT_FALSE(utf8::next(bad, pos).has_value());
    EXPECT_EQ(pos, 0u);
    EXPECT_FALSE(utf8::is_valid(bad));
  }
  EXPECT_TRUE(utf8::is_valid("\xE2\x82\xAC and \xF0\x9F\x98\x80"));
}

}  // namespace
