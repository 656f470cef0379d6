// The TCP port's two guards: the owner of a connection, and HTTP requests.
#include "kelix/resident/tcp_port.h"

#include <gtest/gtest.h>

namespace kelix {
namespace {

// A listener on port 9100 (238C) and the two ends of one connection to it. The client's end, on
// port 40000 (9C40), belongs to user 1000 and the server's end to user 0, so the result shows
// which row was matched.
constexpr const char kTable[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:238C 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1\n"
    "   1: 0100007F:9C40 0100007F:238C 01 00000000:00000000 00:00000000 00000000  1000        0 2 1\n"
    "   2: 0100007F:238C 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 3 1\n";

TEST(KelixTcpPort, TheOwnerIsTheUserOfThePeersSocket) {
  EXPECT_EQ(tcp_owner(kTable, "0100007F:9C40", "0100007F:238C"), 1000u);
  // The same pair the other way round finds the server's own end, so the order of the arguments
  // matters.
  EXPECT_EQ(tcp_owner(kTable, "0100007F:238C", "0100007F:9C40"), 0u);
  EXPECT_EQ(tcp_owner(kTable, "0100007F:9C41", "0100007F:238C"), std::nullopt);
  EXPECT_EQ(tcp_owner("", "0100007F:9C40", "0100007F:238C"), std::nullopt);
}

struct Head {
  const char* name;
  const char* bytes;
  bool http;
};

class KelixTcpHead : public testing::TestWithParam<Head> {};

TEST_P(KelixTcpHead, IsTakenForHttpOrNot) { EXPECT_EQ(looks_like_http(GetParam().bytes), GetParam().http); }

// Covers streams shorter than four bytes too: "GE" could still become GET, while an empty one is
// no request. "GETA" fails only at its fourth character.
INSTANTIATE_TEST_SUITE_P(
    Heads, KelixTcpHead,
    testing::Values(Head{"Get", "GET ", true}, Head{"Post", "POST", true}, Head{"Options", "OPTI", true},
                    Head{"ShortStartOfGet", "GE", true}, Head{"InvoiceLine", "INV-", false},
                    Head{"Getaway", "GETA", false}, Head{"Digits", "90/1", false}, Head{"Empty", "", false}),
    [](const testing::TestParamInfo<Head>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kelix
