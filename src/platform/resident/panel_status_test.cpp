/*
 * Sends panel status answers through their encoding and back, partly through the packet encoding
 * as well, and checks the cutting of names. A table of malformed answers then shows what the
 * decoder refuses.
 */
#include "platform/resident/panel_status.h"

#include <gtest/gtest.h>

namespace platform::resident {
namespace {

PanelStatusAnswer sample() {
  PanelStatusAnswer a;
  a.bits = status_bits::kCaptureOn | status_bits::kFormLoaded;
  // The values run from 0 to 21 * 11 = 231 and differ from each other, so a shifted byte would
  // show. The first is a NUL, which must not pass for the separator.
  for (std::size_t i = 0; i < a.screen.size(); ++i) a.screen[i] = static_cast<uint8_t>(i * 11);
  a.form_name = "INVOICE";
  a.hot_key_name = "CTL_RIGHT_SHIFT";
  return a;
}

TEST(PanelStatusAnswer, SurvivesTheChannel) {
  const PanelStatusAnswer a = sample();
  const std::optional<Message> m = decode(encode(encode_panel_status(a)));
  ASSERT_TRUE(m);
  EXPECT_EQ(decode_panel_status(*m), a);
}

TEST(PanelStatusAnswer, NoFormLoadedIsAnEmptyName) {
  PanelStatusAnswer a = sample();
  a.form_name.clear();
  EXPECT_EQ(decode_panel_status(encode_panel_status(a))->form_name, "");
}

TEST(PanelStatusAnswer, NamesLongerThanTheirAreasAreCut) {
  PanelStatusAnswer a = sample();
  // Ten letters against a limit of eight: the encoder drops the last two, otherwise the decoder
  // would refuse the answer.
  a.form_name = "ABCDEFGHIJ";
  a.hot_key_name = std::string(40, 'K');
  const std::optional<PanelStatusAnswer> b = decode_panel_status(encode_panel_status(a));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->form_name, "ABCDEFGH");
  EXPECT_EQ(b->hot_key_name, std::string(kMaxHotKeyName, 'K'));
}

struct BadAnswer {
  const char* name;
  Message message;
};

std::string screen_bytes() { return std::string(kPanelScreenSize, '\x17'); }

class PanelStatusRefused : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(PanelStatusRefused, IsNoPanelStatus) { EXPECT_FALSE(decode_panel_status(GetParam().message)); }

// The first answer is well formed except for its kind. The one without a separator has 29 bytes,
// enough for the size check, and fails at the missing NUL. The long names exceed their limits by
// one: 9 letters against 8 and 20 against 19.
INSTANTIATE_TEST_SUITE_P(
    Answers, PanelStatusRefused,
    ::testing::Values(BadAnswer{"NotAnAnswer", {Kind::status, 0, screen_bytes() + std::string("A\0B", 3)}},
                      BadAnswer{"Empty", {Kind::answer, 0, ""}},
                      BadAnswer{"ShorterThanTheScreen", {Kind::answer, 0, std::string(10, 'x')}},
                      BadAnswer{"NoSeparator", {Kind::answer, 0, screen_bytes() + "INVOICE"}},
                      BadAnswer{"FormNameTooLong", {Kind::answer, 0, screen_bytes() + std::string("ABCDEFGHI\0K", 11)}},
                      BadAnswer{"HotKeyNameTooLong",
                                {Kind::answer, 0, screen_bytes() + std::string("A\0", 2) + std::string(20, 'K')}},
                      BadAnswer{"SecondSeparator", {Kind::answer, 0, screen_bytes() + std::string("A\0B\0C", 5)}}),
    [](const ::testing::TestParamInfo<BadAnswer>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace platform::resident
