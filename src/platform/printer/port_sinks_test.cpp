/*
 * Drives the ports through the public factory, with real files, a FIFO, /dev/null and child
 * commands. Each test gets a fresh temporary directory as its working directory, and the results
 * are read back from there. The recurring pattern is to send bytes, flush or end the job, then
 * check both the output and the port's status, since a failure may cost one job but not the next.
 */
#include "platform/printer/port_sinks.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct PortSinksTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/qv_ports_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Tests that expect a stall or a failure pass a short stall time; the long default keeps a slow
  // machine from failing the others.
  std::unique_ptr<PrinterPorts> ports(std::array<std::string, 3> specs, int stall_ms = 10'000) {
    SinkOptions o;
    o.working_dir = dir.string();
    o.stall_ms = stall_ms;
    return make_host_printer_ports(specs, o);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void send_text(PrinterPorts& p, int port, const std::string& text) {
    for (char c : text) p.send(port, static_cast<uint8_t>(c));
  }
  // Looks only at the bits that matter, so other bits may vary: kReady (0x90) passes, kNotReady
  // (0x09) fails because the selected bit is missing and the error bit is set.
  static bool ready(PrinterPorts& p, int port) {
    const uint8_t s = p.status(port);
    return (s & printer_status::kSelected) != 0 && (s & (printer_status::kOutOfPaper | printer_status::kIoError)) == 0;
  }
};

TEST_F(PortSinksTest, Lpt1DefaultsToAFileThatEveryJobIsAppendedTo) {
  {
    std::ofstream(dir / "LPT1.PRN") << "old\n";
  }
  auto p = ports({"", "", ""});
  EXPECT_TRUE(ready(*p, 0));
  send_text(*p, 0, "AB");
  // Flushed bytes must be in the file while the job is still open.
  p->flush();
  EXPECT_EQ(read("LPT1.PRN"), "old\nAB");
  p->end_job();
  send_text(*p, 0, "C\x1b");
  p->end_job();
  EXPECT_EQ(read("LPT1.PRN"), "old\nABC\x1b");
}

TEST_F(PortSinksTest, UnmappedPortsAndUnwritablePlacesAreNotReady) {
  // Three different causes: a parent directory that does not exist, a port with no default, and a
  // missing name under /dev.
  auto p = ports({"no_such_dir/out.prn", "", "/dev/qv_no_such_printer"});
  EXPECT_FALSE(ready(*p, 0));
  EXPECT_FALSE(ready(*p, 1));
  EXPECT_FALSE(ready(*p, 2));
  EXPECT_FALSE(ready(*p, 3));
  EXPECT_FALSE(ready(*p, -1));
  // Sending to a port that is not ready must be harmless, with a sink (port 0) or without one
  // (port 1).
  send_text(*p, 0, "lost");
  send_text(*p, 1, "lost");
  p->end_job();
  EXPECT_FALSE(fs::exists("/dev/qv_no_such_printer"));
}

// A FIFO stands in for a printer device that can be unplugged: without a
// reader it cannot be opened; a reader that goes away mid-job is a removed device.
TEST_F(PortSinksTest, ADeviceThatGoesAwayLosesOnlyTheRestOfItsJob) {
  const fs::path fifo = dir / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto p = ports({fifo.string(), "", ""}, 200);
  EXPECT_FALSE(ready(*p, 0));  // nobody reads: the printer is off
  p->end_job();

  // Without O_NONBLOCK this open would wait for a writer, and the test would hang.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(ready(*p, 0));
  send_text(*p, 0, "first");
  p->flush();
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  EXPECT_EQ(std::string(got, 5), "first");
  ::close(reader);  // unplugged in the middle of the job
  send_text(*p, 0, "rest");
  p->flush();
  EXPECT_FALSE(ready(*p, 0));
  // Still the same job, so these bytes are lost too, although the port has already reported the
  // failure.
  send_text(*p, 0, "more");
  p->end_job();
  EXPECT_FALSE(ready(*p, 0));  // the next job finds it still gone

  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(ready(*p, 0));  // plugged in again
  send_text(*p, 0, "next");
  p->end_job();
  // Exactly the 4 bytes of "next": nothing of "rest" or "more" was saved up for the new reader.
  EXPECT_EQ(::read(reader, got, sizeof got), 4);
  ::close(reader);
}

TEST_F(PortSinksTest, ACharacterDeviceIsWrittenAndReadyWhenTheDriverDoesNotReport) {
  auto p = ports({"/dev/null", "", ""});
  EXPECT_TRUE(ready(*p, 0));
  send_text(*p, 0, "data");
  p->end_job();
  EXPECT_TRUE(ready(*p, 0));
}

TEST_F(PortSinksTest, APipeCommandRunsOncePerJob) {
  // With append and notrunc the second run of dd adds to the file instead of replacing it, so the
  // output shows both jobs. The relative name also shows that the command runs in the working
  // directory.
  auto p = ports({"|dd of=OUT.PRN status=none oflag=append conv=notrunc", "", ""});
  EXPECT_TRUE(ready(*p, 0));
  send_text(*p, 0, "first ");
  p->flush();
  p->end_job();
  // Read straight after the job's end, so end_job must not return before the command has finished
  // writing.
  EXPECT_EQ(read("OUT.PRN"), "first ");
  send_text(*p, 0, "second");
  p->end_job();
  EXPECT_EQ(read("OUT.PRN"), "first second");
}

TEST_F(PortSinksTest, APipeJobGetsTheCommandsArgumentsAsWordsWithoutAShell) {
  auto p = ports({"|tee 'A B.PRN' ;", "", ""});
  send_text(*p, 0, "x");
  p->end_job();
  EXPECT_EQ(read("A B.PRN"), "x");
  EXPECT_EQ(read(";"), "x");  // ";" is only a file name here
}

TEST_F(PortSinksTest, ACommandThatExitsEarlyLosesOnlyTheRestOfItsJob) {
  auto p = ports({"|head -c 3", "", ""});
  const std::string big(1 << 20, 'x');  // far more than a pipe holds
  send_text(*p, 0, big);
  p->flush();
  // The failure lasts until end_job, even though a new run of the command would work.
  EXPECT_FALSE(ready(*p, 0));
  p->end_job();
  EXPECT_TRUE(ready(*p, 0));  // the next job starts the command again
}

TEST_F(PortSinksTest, ACommandThatStopsReadingIsDroppedAfterTheStallTime) {
  // sleep never reads its input, so the pipe fills up and the 200 ms limit has to end the wait,
  // well before the command exits by itself.
  auto p = ports({"|sleep 5", "", ""}, 200);
  const std::string big(1 << 20, 'x');
  send_text(*p, 0, big);
  p->flush();
  EXPECT_FALSE(ready(*p, 0));
  p->end_job();
}

TEST_F(PortSinksTest, AMissingCommandIsNotReady) {
  // A program that does not exist, a quote left open, and no command at all.
  auto p = ports({"|qv-no-such-command-here -x", "|lp 'open", "|"}, 200);
  EXPECT_FALSE(ready(*p, 0));
  EXPECT_FALSE(ready(*p, 1));
  EXPECT_FALSE(ready(*p, 2));
  send_text(*p, 0, "lost");
  p->end_job();
}

}  // namespace
}  // namespace platform
