// The resident's answers to the channel's requests, on a segment of its own
// with no socket: what is committed, what is refused, and what stays.
#include "kelix/resident/requests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "kelix/engine/fixture_forms.h"
#include "kelix/resident/capture_ports.h"
#include "kelix/resident/default_settings.h"
#include "platform/resident/panel_status.h"

namespace kelix {
namespace {

namespace pr = platform::resident;
using records::ResidentArea;

// Drives answer_request directly: the two descriptors are plain numbers and nothing is opened on
// them. The constructor copies quorvel and panel into s.clients, so a change made through the
// fixture's own members does not reach the list. Tests about host claims therefore pass
// r.s.clients[0] or [1].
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
    // Junk instead of zeroes behind the copied records, so a commit cannot find the end of the
    // form by luck in memory that happens to be clear.
    std::fill(layout.begin(), layout.end(), uint8_t{0xAA});
    // Records lie back to back, 90 bytes each: the third one starts at offset 180.
    for (std::size_t i = 0; i < f.blanks.size(); ++i) {
      std::memcpy(layout.data() + i * 90, f.blanks[i].data(), 90);
    }
    std::span<uint8_t> n = s.segment.area(ResidentArea::form_name);
    // Cleared first, so that a shorter name leaves no tail of a longer one loaded before it.
    std::fill(n.begin(), n.end(), uint8_t{0});
    // The copy is cut at the size of the area; a name that fills it has no terminating zero.
    std::memcpy(n.data(), name.data(), std::min<std::size_t>(name.size(), n.size()));
    std::memcpy(s.segment.area(ResidentArea::form_record).data(), f.form.data(), 70);
    std::memcpy(s.segment.area(ResidentArea::settings).data(), f.settings.data(), 148);
    // The commit comes last because its answer is worked out from the areas as they stand at that
    // moment.
    return ask(pr::Kind::load_commit, quorvel);
  }
};

// Each entry is line, column, length. The form ends up with three records, the two blanks and the
// end record, which is why the tests expect a size of 3.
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

// One way to spoil a load that would otherwise be accepted. The name also becomes the test's
// suffix, so it has to be unique and made of characters gtest allows.
struct RefusedLoad {
  const char* name;
  std::function<void(EngineForm&, std::string&)> spoil;
};

class ResidentRefusedLoad : public testing::TestWithParam<RefusedLoad> {};

// A good load goes first so that there is a form to lose. The spoiled one must then be refused
// with a reason and must not replace any part of it.
TEST_P(ResidentRefusedLoad, KeepsThePreviousForm) {
  Resident r;
  ASSERT_EQ(r.load(good_form(), "FIRST").value, pr::kAccepted);
  EngineForm bad = good_form();
  std::string name = "SECOND";
  GetParam().spoil(bad, name);
  const pr::Message a = r.load(bad, name);
  EXPECT_EQ(a.value, pr::kRefused);
  EXPECT_FALSE(a.text.empty());
  // The name is what tells the two loads apart in four of the five cases, since their spoiled
  // forms also have three records; the count catches the case with 600.
  EXPECT_EQ(r.s.form_name, "FIRST");
  EXPECT_EQ(r.s.form->blanks.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ResidentRefusedLoad,
    testing::Values(
        RefusedLoad{"NoEndRecord",
                    [](EngineForm& f, std::string&) {
                      // The assignment only sets the size. The loop then gives record i the line i
                      // + 1, so 1 to 600, which keeps the records in order and leaves no end
                      // record among them.
                      f.blanks.assign(600, fixture::blank_record({1, 1, 1}));
                      for (std::size_t i = 0; i < 600; ++i) f.blanks[i] = fixture::blank_record({uint16_t(i + 1), 1, 1});
                    }},
        RefusedLoad{"LengthOver999", [](EngineForm& f, std::string&) { f.blanks[1].set_length(1200); }},
        RefusedLoad{"BlanksOutOfOrder", [](EngineForm& f, std::string&) { std::swap(f.blanks[0], f.blanks[1]); }},
        RefusedLoad{"RowZero", [](EngineForm& f, std::string&) { f.blanks[0].set_row(0); }},
        RefusedLoad{"NoName", [](EngineForm&, std::string& n) { n.clear(); }}),
    [](const testing::TestParamInfo<RefusedLoad>& i) { return std::string(i.param.name); });

// Two claims and one end must leave the word at 1: a host that ends withdraws its own claim and
// not that of the other.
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

// Takes away one obstacle at a time, in order: no form, a form with nothing to print, a running
// host. The same request is accepted once the last is gone.
TEST(ResidentRequests, CaptureGoesOnOnlyWithALoadedPrintableFormAndNoHost) {
  Resident r;
  EXPECT_EQ(r.ask(pr::Kind::capture_on).value, pr::kRefused);  // nothing loaded
  ASSERT_EQ(r.load(fixture::engine_form({{1, 1, 5, 'L', 'N'}}), "NOPRINT").value, pr::kAccepted);
  EXPECT_EQ(r.ask(pr::Kind::capture_on).value, pr::kRefused);  // no printed blank
  ASSERT_EQ(r.load(good_form(), "INVOICE").value, pr::kAccepted);
  // The claim is made by one client and the capture request comes from the panel, so the refusal
  // has to look beyond the asking connection.
  r.ask(pr::Kind::host_begin, r.s.clients[0]);
  const pr::Message while_host = r.ask(pr::Kind::capture_on);
  EXPECT_EQ(while_host.value, pr::kRefused);
  EXPECT_EQ(while_host.text, "Capture cannot be switched on while QUORVEL is running.");
  r.ask(pr::Kind::host_end, r.s.clients[0]);
  const pr::Message on = r.ask(pr::Kind::capture_on);
  EXPECT_EQ(on.value, pr::kAccepted);
  // An accepted answer can carry text too; here it is the reminder for the person at the printer.
  EXPECT_EQ(on.text, kAlignPrinter);
  EXPECT_EQ(r.s.segment.word(ResidentArea::capture_status), 1);
  // A quorvel starting switches capture off.
  r.ask(pr::Kind::host_begin, r.s.clients[0]);
  EXPECT_EQ(r.s.segment.word(ResidentArea::capture_status), 0);
}

// A new ResidentState has capture off, so neither a form nor a port is needed to reach this
// refusal.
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
  // With every byte set, the reader has to stop at its own limit; 19 characters are expected to be
  // kept.
  std::fill(name.begin(), name.end(), uint8_t{'X'});  // no terminating zero at all
  r.ask(pr::Kind::hot_key_commit);
  EXPECT_EQ(r.s.hot_key_mask, 0x0003);
  EXPECT_EQ(r.s.hot_key_name, std::string(19, 'X'));
  // The name area still holds the X bytes here, yet mask and name both go back to their defaults:
  // a zero mask makes the commit ignore the name as well.
  r.s.segment.set_word(ResidentArea::hot_key_mask, 0);
  r.ask(pr::Kind::hot_key_commit);
  EXPECT_EQ(r.s.hot_key_mask, 0x000A);
  EXPECT_EQ(r.s.hot_key_name, "ALT_LEFT_SHIFT");
}

TEST(ResidentRequests, StopIsRefusedWhileAJobIsPrinting) {
  Resident r;
  // A default port has no FIFO open, so the job flag alone decides the answer.
  r.s.ports.emplace_back();
  r.s.ports[0].job_in_progress = true;
  EXPECT_EQ(r.ask(pr::Kind::stop).value, pr::kRefused);
  // A refusal must leave this flag alone, because run_resident leaves its loop as soon as it is
  // set.
  EXPECT_FALSE(r.s.stopping);
  r.s.ports[0].job_in_progress = false;
  EXPECT_EQ(r.ask(pr::Kind::stop).value, pr::kAccepted);
  EXPECT_TRUE(r.s.stopping);
}

TEST(ResidentRequests, ThePanelStatusSaysWhatThePanelShows) {
  Resident r;
  std::optional<pr::PanelStatusAnswer> before = pr::decode_panel_status(r.ask(pr::Kind::panel_status));
  ASSERT_TRUE(before);
  EXPECT_EQ(before->form_name, "");
  EXPECT_EQ(before->hot_key_name, "ALT_LEFT_SHIFT");
  EXPECT_EQ(before->bits & pr::status_bits::kFormLoaded, 0);
  // Until a form is loaded the panel takes kelix's own colours.
  EXPECT_TRUE(std::equal(before->screen.begin(), before->screen.end(), default_screen_config().bytes.begin()));

  EngineForm form = good_form();
  // Set before the load, which copies these settings into the segment. The changed byte must come
  // back at the same index, 4, in the screen bytes of the answer.
  form.settings.data()[4] = 0x2E;  // attr_normal of this form's screen settings
  ASSERT_EQ(r.load(form, "INVOICE").value, pr::kAccepted);
  ASSERT_EQ(r.ask(pr::Kind::capture_on).value, pr::kAccepted);
  std::optional<pr::PanelStatusAnswer> after = pr::decode_panel_status(r.ask(pr::Kind::panel_status));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->form_name, "INVOICE");
  // Masked to the two bits under test, so other status bits may take either value.
  EXPECT_EQ(after->bits & (pr::status_bits::kFormLoaded | pr::status_bits::kCaptureOn),
            pr::status_bits::kFormLoaded | pr::status_bits::kCaptureOn);
  EXPECT_EQ(after->screen[4], 0x2E);
}

// A sink that keeps what the printer would receive.
class KeptSink final : public platform::PortSink {
 public:
  // Keeps a reference, not a copy, so the string has to stay in place for as long as bytes are
  // sent.
  explicit KeptSink(std::string& out) : out_(out) {}
  uint8_t send(uint8_t byte) override {
    out_.push_back(static_cast<char>(byte));
    // The same fixed value as status(), so the printer never seems to change its state during a
    // test.
    return 0x90;
  }
  uint8_t status() override { return 0x90; }
  void flush() override {}
  void end_job() override {}

 private:
  std::string& out_;
};

// A resident with one capture port printing into `printed`, capture on for a
// sheet form with blanks at (line 3, column 10) and (line 5, column 20).
struct CapturingResident : Resident {
  std::string printed;
  CapturingResident() {
    CapturePort p;
    p.name = "LPT1";
    // The base constructor has already made the segment; the port is complete, sink included,
    // before it is moved into the list.
    p.sink = std::make_unique<KeptSink>(printed);
    s.ports.push_back(std::move(p));
    // The load has to come before capture_on, which is refused while no form is loaded.
    load(fixture::engine_form({{3, 10, 5}, {5, 20, 6}}), "INVOICE");
    ask(pr::Kind::capture_on);
  }
  void print(const std::string& text) {
    // Bypasses the FIFO and passes 0 as the time, so the output depends on the bytes alone.
    feed_port(s, s.ports[0], std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
  }
};

TEST(ResidentRequests, AdvanceBeforeAnythingIsCapturedLeavesTheHeadAtTheTopOfTheForm) {
  CapturingResident r;
  ASSERT_EQ(r.ask(pr::Kind::advance).value, pr::kAccepted);
  r.print("AB\r");
  // The sheet is ejected; the new form is set up and positioned once, from its top.
  EXPECT_EQ(r.printed, "\r\n\fR0S6P1\r\n\r\n         AB\r\n\r\n                   ");
}

TEST(ResidentRequests, AdvanceDropsAPartlyCapturedField) {
  CapturingResident r;
  // No carriage return follows, so the field is still open when the advance arrives.
  r.print("XY");
  // Forgets what was sent so far, including the setup text, which is why the expected string below
  // has none.
  r.printed.clear();
  ASSERT_EQ(r.ask(pr::Kind::advance).value, pr::kAccepted);
  r.print("AB\r");
  EXPECT_EQ(r.printed, "\r\n\f\r\n\r\n         AB\r\n\r\n                   ");
}

// A capture port's FIFO in a directory of its own, read and held as the
// resident holds it.
struct FifoPort {
  std::string dir;
  CapturePort port;
  FifoPort() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char name[] = "/tmp/kelix-port-XXXXXX";
    dir = ::mkdtemp(name);
    port.name = "LPT1";
    port.fifo_path = dir + "/LPT1";
    ::mkfifo(port.fifo_path.c_str(), 0600);
    port.read_fd = ::open(port.fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Opened after the reader: a non-blocking open for writing fails on a FIFO that nobody has
    // open for reading.
    port.own_writer = ::open(port.fifo_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~FifoPort() {
    ::close(port.read_fd);
    if (port.own_writer >= 0) ::close(port.own_writer);
    std::filesystem::remove_all(dir);
  }
};

TEST(ResidentRequests, StopIsRefusedWhileAProgramHoldsACapturePortOpen) {
  Resident r;
  FifoPort fifo;
  ASSERT_GE(fifo.port.read_fd, 0);
  r.s.ports.push_back(std::move(fifo.port));
  // Moving the port copies its plain descriptor numbers. Both are reset here so that the
  // destructor of fifo does not close the ones the resident now uses.
  fifo.port.read_fd = -1;
  fifo.port.own_writer = -1;
  // Plays the other program. It sends no byte and no job is marked as running, so the open writer
  // by itself must be enough for the refusal.
  const int writer = ::open(r.s.ports[0].fifo_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const pr::Message held = r.ask(pr::Kind::stop);
  EXPECT_EQ(held.value, pr::kRefused);
  // Searching backwards from position 0 makes this a test of the beginning only; the text may go
  // on after it.
  EXPECT_EQ(held.text.rfind(kCannotUninstall, 0), 0u) << held.text;
  EXPECT_FALSE(r.s.stopping);
  EXPECT_NE(r.ask(pr::Kind::status).value & pr::status_bits::kPortHeld, 0);
  ::close(writer);
  EXPECT_EQ(r.ask(pr::Kind::stop).value, pr::kAccepted);
  EXPECT_TRUE(r.s.stopping);
  CapturePort& p = r.s.ports[0];
  ::close(p.read_fd);
  // The resident may have let go of its own writer by now, so this can already be -1.
  if (p.own_writer >= 0) ::close(p.own_writer);
  p.read_fd = p.own_writer = -1;
}

}  // namespace
}  // namespace kelix
