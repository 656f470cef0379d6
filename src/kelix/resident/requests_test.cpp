// The resident's answers to the channel's requests, on a segment of its own
// with no socket: what is committed, what is refused, and what stays.
#include "kelix/resident/requests.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "kelix/engine/fixture_forms.h"

namespace kelix {
namespace {

namespace pr = platform::resident;
using records::ResidentArea;

struct Resident {
  ResidentState s;
  Client quorvel{10, false};
  Client panel{11, false};
  Resident() {
    std::string error;
    s.segment = std::move(*pr::Segment::create(error));
    s.clients = {quorvel, panel};
  }
  pr::Message ask(pr::Kind k, Client& from) { return answer_request(s, from, {k, 0, ""}); }
  pr::Message ask(pr::Kind k) { return ask(k, panel); }
  // quorvel's Load: the areas written, then the commit.
  pr::Message load(const EngineForm& f, const std::string& name) {
    std::span<uint8_t> layout = s.segment.area(ResidentArea::layout);
    std::fill(layout.begin(), layout.end(), uint8_t{0xAA});
    for (std::size_t i = 0; i < f.blanks.size(); ++i) {
      std::memcpy(layout.data() + i * 90, f.blanks[i].data(), 90);
    }
    std::span<uint8_t> n = s.segment.area(ResidentArea::form_name);
    std::fill(n.begin(), n.end(), uint8_t{0});
    std::memcpy(n.data(), name.data(), std::min<std::size_t>(name.size(), n.size()));
    std::memcpy(s.segment.area(ResidentArea::form_record).data(), f.form.data(), 70);
    std::memcpy(s.segment.area(ResidentArea::settings).data(), f.settings.data(), 148);
    return ask(pr::Kind::load_commit, quorvel);
  }
};

EngineForm good_form() { return fixture::engine_form({{1, 1, 5}, {2, 10, 8}}); }

TEST(ResidentRequests, ALoadCommitTakesACopyOfTheAreas) {
  Resident r;
  ASSERT_EQ(r.load(good_form(), "INVOICE").value, pr::kAccepted);
  ASSERT_TRUE(r.s.form);
  EXPECT_EQ(r.s.form_name, "INVOICE");
  EXPECT_EQ(r.s.form->blanks.size(), 3u);
  // Later writes into the areas change nothing until the next commit.
  std::fill_n(r.s.segment.area(ResidentArea::layout).data(), 90, uint8_t{0});
  EXPECT_EQ(r.s.form->blanks[0].length(), 5);
}

struct RefusedLoad {
  const char* name;
  std::function<void(EngineForm&, std::string&)> spoil;
};

class ResidentRefusedLoad : public testing::TestWithParam<RefusedLoad> {};

TEST_P(ResidentRefusedLoad, KeepsThePreviousForm) {
  Resident r;
  ASSERT_EQ(r.load(good_form(), "FIRST").value, pr::kAccepted);
  EngineForm bad = good_form();
  std::string name = "SECOND";
  GetParam().spoil(bad, name);
  const pr::Message a = r.load(bad, name);
  EXPECT_EQ(a.value, pr::kRefused);
  EXPECT_FALSE(a.text.empty());
  EXPECT_EQ(r.s.form_name, "FIRST");
  EXPECT_EQ(r.s.form->blanks.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ResidentRefusedLoad,
    testing::Values(
        RefusedLoad{"NoEndRecord",
                    [](EngineForm& f, std::string&) {
                      f.blanks.assign(600, fixture::blank_record({1, 1, 1}));
                      for (std::size_t i = 0; i < 600; ++i) f.blanks[i] = fixture::blank_record({uint16_t(i + 1), 1, 1});
                    }},
        RefusedLoad{"LengthOver999", [](EngineForm& f, std::string&) { f.blanks[1].set_length(1200); }},
        RefusedLoad{"BlanksOutOfOrder", [](EngineForm& f, std::string&) { std::swap(f.blanks[0], f.blanks[1]); }},
        RefusedLoad{"RowZero", [](EngineForm& f, std::string&) { f.blanks[0].set_row(0); }},
        RefusedLoad{"NoName", [](EngineForm&, std::string& n) { n.clear(); }}),
    [](const testing::TestParamInfo<RefusedLoad>& i) { return std::string(i.param.name); });

TEST(ResidentRequests, HostActiveCountsTheHostsStillConnected) {
  Resident r;
  Client& a = r.s.clients[0];
  Client& b = r.s.clients[1];
  r.ask(pr::Kind::host_begin, a);
  r.ask(pr::Kind::host_begin, b);
  r.ask(pr::Kind::host_end, a);
  EXPECT_EQ(r.s.segment.word(ResidentArea::host_active), 1);
  r.ask(pr::Kind::host_end, b);
  EXPECT_EQ(r.s.segment.word(ResidentArea::host_active), 0);
}

TEST(ResidentRequests, CaptureGoesOnOnlyWithALoadedPrintableFormAndNoHost) {
  Resident r;
  EXPECT_EQ(r.ask(pr::Kind::capture_on).value, pr::kRefused);  // nothing loaded
  ASSERT_EQ(r.load(fixture::engine_form({{1, 1, 5, 'L', 'N'}}), "NOPRINT").value, pr::kAccepted);
  EXPECT_EQ(r.ask(pr::Kind::capture_on).value, pr::kRefused);  // no printed blank
  ASSERT_EQ(r.load(good_form(), "INVOICE").value, pr::kAccepted);
  r.ask(pr::Kind::host_begin, r.s.clients[0]);
  const pr::Message while_host = r.ask(pr::Kind::capture_on);
  EXPECT_EQ(while_host.value, pr::kRefused);
  EXPECT_EQ(while_host.text, "Capture cannot be switched on while QUORVEL is running.");
  r.ask(pr::Kind::host_end, r.s.clients[0]);
  const pr::Message on = r.ask(pr::Kind::capture_on);
  EXPECT_EQ(on.value, pr::kAccepted);
  EXPECT_EQ(on.text, kAlignPrinter);
  EXPECT_EQ(r.s.segment.word(ResidentArea::capture_status), 1);
  // A quorvel starting switches capture off.
  r.ask(pr::Kind::host_begin, r.s.clients[0]);
  EXPECT_EQ(r.s.segment.word(ResidentArea::capture_status), 0);
}

TEST(ResidentRequests, AdvanceWithCaptureOffIsRefused) {
  Resident r;
  const pr::Message a = r.ask(pr::Kind::advance);
  EXPECT_EQ(a.value, pr::kRefused);
  EXPECT_EQ(a.text, kCaptureNotOn);
}

TEST(ResidentRequests, AHotKeyMaskOfZeroFallsBackToAltLeftShift) {
  Resident r;
  r.s.segment.set_word(ResidentArea::hot_key_mask, 0x0003);
  std::span<uint8_t> name = r.s.segment.area(ResidentArea::hot_key_name);
  std::fill(name.begin(), name.end(), uint8_t{'X'});  // no terminating zero at all
  r.ask(pr::Kind::hot_key_commit);
  EXPECT_EQ(r.s.hot_key_mask, 0x0003);
  EXPECT_EQ(r.s.hot_key_name, std::string(19, 'X'));
  r.s.segment.set_word(ResidentArea::hot_key_mask, 0);
  r.ask(pr::Kind::hot_key_commit);
  EXPECT_EQ(r.s.hot_key_mask, 0x000A);
  EXPECT_EQ(r.s.hot_key_name, "ALT_LEFT_SHIFT");
}

TEST(ResidentRequests, StopIsRefusedWhileAJobIsPrinting) {
  Resident r;
  r.s.ports.emplace_back();
  r.s.ports[0].job_in_progress = true;
  EXPECT_EQ(r.ask(pr::Kind::stop).value, pr::kRefused);
  EXPECT_FALSE(r.s.stopping);
  r.s.ports[0].job_in_progress = false;
  EXPECT_EQ(r.ask(pr::Kind::stop).value, pr::kAccepted);
  EXPECT_TRUE(r.s.stopping);
}

}  // namespace
}  // namespace kelix
