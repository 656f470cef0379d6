/*
 * Checks that messages come back from their packets unchanged, that a long text is cut, and that
 * decode refuses packets which each break one rule.
 */
#include "platform/resident/messages.h"

#include <gtest/gtest.h>

namespace platform::resident {
namespace {

TEST(ResidentMessages, EveryKindSurvivesTheRoundTrip) {
  for (Kind k : {Kind::hello, Kind::host_begin, Kind::host_end, Kind::load_commit, Kind::hot_key_commit,
                 Kind::capture_on, Kind::capture_off, Kind::advance, Kind::stop, Kind::status, Kind::panel_status,
                 Kind::answer}) {
    // The two bytes of the value differ, so swapping them would show, and the NUL inside the text
    // shows that its length is counted, not searched for.
    const Message m{k, 0xBEEF, std::string("with\0nul", 8)};
    EXPECT_EQ(decode(encode(m)), m) << static_cast<int>(k);
  }
}

TEST(ResidentMessages, TextLongerThanAPacketHoldsIsCut) {
  // 522 characters go in and 512 come out.
  const Message m{Kind::answer, 0, std::string(kMaxText + 10, 'x')};
  EXPECT_EQ(decode(encode(m))->text.size(), kMaxText);
}

struct BadPacket {
  const char* name;
  std::vector<uint8_t> bytes;
};

class ResidentMessagesRefused : public ::testing::TestWithParam<BadPacket> {};

TEST_P(ResidentMessagesRefused, IsNotAMessage) { EXPECT_FALSE(decode(GetParam().bytes)); }

// Apart from the empty one, each packet is nearly valid. The length 3 with one text byte would
// need 11 bytes but has 9, and the length 1 with two text bytes has 10 instead of 9.
INSTANTIATE_TEST_SUITE_P(
    Packets, ResidentMessagesRefused,
    ::testing::Values(BadPacket{"Empty", {}}, BadPacket{"ShortHeader", {'K', 'X', 1, 1, 0, 0, 0}},
                      BadPacket{"WrongMagic", {'K', 'Y', 1, 1, 0, 0, 0, 0}},
                      BadPacket{"OtherVersion", {'K', 'X', 2, 1, 0, 0, 0, 0}},
                      BadPacket{"UnknownKind", {'K', 'X', 1, 0x42, 0, 0, 0, 0}},
                      BadPacket{"TextLongerThanPacket", {'K', 'X', 1, 1, 0, 0, 3, 0, 'a'}},
                      BadPacket{"BytesAfterText", {'K', 'X', 1, 1, 0, 0, 1, 0, 'a', 'b'}},
                      BadPacket{"TextOverTheLimit", {'K', 'X', 1, 1, 0, 0, 0xFF, 0xFF}}),
    [](const ::testing::TestParamInfo<BadPacket>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace platform::resident
