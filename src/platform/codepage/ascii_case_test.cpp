#include "platform/codepage/ascii_case.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(AsciiCase, LettersMatchInEitherCaseAndNothingElseDoes) {
  EXPECT_TRUE(equal_ignoring_ascii_case("form.fex", "FORM.FEX"));
  EXPECT_FALSE(equal_ignoring_ascii_case("FORM.FE", "FORM.FEX"));
  EXPECT_FALSE(equal_ignoring_ascii_case("@", "`"));           // 40h and 60h differ by the case bit only
  EXPECT_FALSE(equal_ignoring_ascii_case("\x82", "\x90"));     // code page 437 e-acute and E-acute stay apart
  EXPECT_TRUE(starts_with_ignoring_ascii_case("Zunt Forms", "ZUNT"));
  EXPECT_FALSE(starts_with_ignoring_ascii_case("ZUN", "ZUNT"));
}

}  // namespace
}  // namespace platform
