// Files the program reads at start-up and in the Printer menu that are FIFOs:
// each counts as missing, and nothing waits for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "quorvel/shell/title_screen.h"
#include "tests/harness/harness.h"

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const char kDriverMissing[] = " Unable to locate printer driver - use PRINTER option to setup printer";
const char kMainMenu[] = " Use  Printer  Copy  Delete  Resident  Quit";

// A FIFO in the session's directory. Should the program block on it, a
// writer opens it after a while (every time) so the test ends, and fails.
class Fifo {
 public:
  Fifo(const harness::Session& s, const std::string& name) : path_((s.dir() / name).string()) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    watchdog_ = std::thread([this] {
      for (int i = 0; !done_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (i < 100) continue;
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);  // succeeds only with a reader
        if (writer >= 0) {
          blocked_ = true;
          ::close(writer);
        }
      }
    });
  }
  ~Fifo() {
    done_ = true;
    watchdog_.join();
  }
  // True when a reader was waiting on the FIFO and had to be let go.
  bool blocked() {
    done_ = true;
    watchdog_.join();
    watchdog_ = std::thread([] {});
    return blocked_;
  }

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  std::atomic<bool> blocked_{false};
  std::thread watchdog_;
};

TEST(ShellFifoScenario, DefaultPtrThatIsAFifoLeavesTheEmptyConfiguration) {
  harness::Session s(harness::SessionOptions{.printer_config = false});
  Fifo fifo(s, "DEFAULT.PTR");
  std::string message;
  s.ahead("Space");
  s.then([&] { message = s.row(24); });
  s.keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_FALSE(fifo.blocked());
  EXPECT_EQ(trimmed(message), kDriverMissing);
  EXPECT_EQ(trimmed(s.row(22)), kMainMenu);
  const qv::PrinterConfig empty;
  EXPECT_EQ(s.program().printer.sequences, empty.sequences);
  EXPECT_EQ(s.program().printer.cr_flag, 'N');
  EXPECT_EQ(s.program().printer.top_margin, 0);
  EXPECT_EQ(s.program().printer.port, 1);
}

TEST(ShellFifoScenario, ListPtrThatIsAFifoNamesNoDrivers) {
  harness::Session s;
  Fifo fifo(s, "list.ptr");
  std::string message;
  s.ahead("Space").keys("p p");  // Printer menu, Printer
  s.then([&] { message = s.row(24); });
  s.keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_FALSE(fifo.blocked());
  EXPECT_EQ(trimmed(message), " No printer drivers found in current directory.");
}

TEST(ShellFifoScenario, DriverThatIsAFifoIsMissingAndLoadsNothing) {
  harness::Session s;
  s.write_file("list.ptr", "PIPED\n");
  Fifo fifo(s, "PIPED.DRV");
  std::string listing, choosing;
  s.ahead("Space").keys("p p");       // reading the list finds the driver missing
  s.then([&] { listing = s.row(24); });
  s.keys("Enter Enter");               // choose it: it cannot be loaded
  s.then([&] { choosing = s.row(24); });
  s.keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_FALSE(fifo.blocked());
  EXPECT_EQ(trimmed(listing), kDriverMissing);
  EXPECT_EQ(trimmed(choosing), kDriverMissing);
  EXPECT_EQ(s.program().printer.printer_name, "EPSON");
  EXPECT_FALSE(s.program().shell.printer_changed);
}

TEST(ShellFifoScenario, LogoThatIsAFifoShowsTheBanner) {
  harness::Session s;
  Fifo fifo(s, "LOGO.TXT");
  s.ahead("Space");
  EXPECT_TRUE(s.call([&] { qv::show_title(s.program()); }));
  EXPECT_FALSE(fifo.blocked());
  EXPECT_EQ(s.row(24).substr(52, 28), "Press any key to continue...");
  EXPECT_FALSE(s.program().shell.title_label.present);
}

}  // namespace
