// `kelix host` through a pseudo-terminal pair: the test holds the terminal's
// side and shows what the host draws on a libvterm screen (the "outer
// terminal"); the shell is a script whose output an independent libvterm
// screen is fed as well. Both must agree cell for cell.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kelix/host/grid.h"
#include "kelix/host/screen_model.h"
#include "platform/resident/channel_client.h"
#include "records/resident_interface.h"

namespace {

namespace fs = std::filesystem;
using kelix::host::Grid;
using kelix::host::ScreenModel;
using namespace std::chrono_literals;

constexpr int kRows = 30, kCols = 100;

// What the shell script prints, stage by stage; it waits for a line between them.
const std::string kColours =
    "\x1b[1;31mred\x1b[0m plain \x1b[38;5;200mpink\x1b[m \x1b[4;44munder blue\x1b[m\r\n"
    "wide \xe4\xb8\xad\xe6\x96\x87 end\r\n\x1b[3;50H\x1b[7mreverse\x1b[m\r\n\x1b[?2004h";
const std::string kFullScreen = "\x1b[?1049h\x1b[2J\x1b[5;5Hfull screen\x1b[12;1H\x1b[42m green \x1b[m\x1b[?25l";
const std::string kBackToNormal = "\x1b[?1049l\x1b[?25hback\r\n";

std::string shell_quoted_printf(const std::string& bytes) {
  std::string s = "printf '";
  for (unsigned char c : bytes) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\%03o", c);
    s += buf;
  }
  return s + "'\n";
}

class HostSession : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-kelix-host-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::replace);
    script_ = root_ / "shell.sh";
    write_shell(shell_quoted_printf(kColours) + "read line\n" + shell_quoted_printf(kFullScreen) + "read line\n" +
                shell_quoted_printf(kBackToNormal) + "read line\nexit 7\n");
  }

  // The shell the host runs: a script that writes exactly its printf bytes.
  void write_shell(const std::string& body) {
    std::ofstream s(script_);
    s << "#!/bin/sh\nstty -echo -opost\n" << body;
    s.close();
    fs::permissions(script_, fs::perms::owner_all, fs::perm_options::replace);
  }

  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    // The host started a resident in the test's own directory: stop it.
    const pid_t stop = ::fork();
    if (stop == 0) {
      ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(KELIX_PROGRAM, "kelix", "stop", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::waitpid(stop, nullptr, 0);
    if (master_ >= 0) ::close(master_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void start(bool kitty) {
    kitty_ = kitty;
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kCols;
    int slave = -1;
    ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, &ws), 0);
    ::tcgetattr(slave, &before_);
    child_ = ::fork();
    if (child_ == 0) {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::close(master_);
      ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
      ::setenv("SHELL", script_.c_str(), 1);
      ::execl(KELIX_PROGRAM, "kelix", "host", static_cast<char*>(nullptr));
      _exit(127);
    }
    slave_ = slave;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  // Reads what the host sent, shows it on the outer screen and answers the
  // outer terminal's part (device attributes; the kitty probe when it speaks it).
  void pump() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      const std::size_t from = output_.size();
      output_.append(buffer, static_cast<std::size_t>(n));
      if (kitty_ && output_.find("\x1b[?u", from > 4 ? from - 4 : 0) != std::string::npos && !probe_answered_) {
        probe_answered_ = true;
        type("\x1b[?0u");
      }
      outer_.feed(buffer, static_cast<std::size_t>(n));
      const std::string replies = outer_.take_replies();
      if (!replies.empty()) type(replies);
    }
  }

  void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
  }

  // The first cell where the outer screen differs from the reference, or "".
  std::string difference(int rows = kRows, int cols = kCols) const {
    Grid seen, want;
    outer_.copy_to(seen);
    reference_.copy_to(want);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (!(seen.at(r, c) == want.at(r, c))) {
          return "row " + std::to_string(r) + " col " + std::to_string(c) + ": shows U+" +
                 std::to_string(seen.at(r, c).chars[0]) + ", the shell wrote U+" + std::to_string(want.at(r, c).chars[0]);
        }
      }
    }
    if (want.cursor_visible != seen.cursor_visible) return "cursor visibility";
    if (want.cursor_visible && (want.cursor_row != seen.cursor_row || want.cursor_col != seen.cursor_col)) {
      return "cursor at " + std::to_string(seen.cursor_row) + "," + std::to_string(seen.cursor_col) + " not " +
             std::to_string(want.cursor_row) + "," + std::to_string(want.cursor_col);
    }
    return "";
  }

  void shell_writes(const std::string& bytes) { reference_.feed(bytes.data(), bytes.size()); }

  void expect_same_screen(const char* stage) {
    EXPECT_TRUE(eventually([&] { return difference().empty(); })) << stage << ": " << difference();
  }

  std::string outer_row(int row) const {
    Grid g;
    outer_.copy_to(g);
    std::string s;
    for (int c = 0; c < kCols; ++c) {
      const uint32_t ch = g.at(row, c).chars[0];
      s.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : (ch == 0 ? ' ' : '#'));
    }
    return s;
  }

  bool panel_shown() const {
    // The panel (80 x 25) is centred: its title row is row 1 of it.
    return outer_row((kRows - 25) / 2 + 1).find(" QUORVEL PRINT FORMATTER ") != std::string::npos;
  }

  int wait_for_exit() {
    int status = -1;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
      pump();
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        pump();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }

  bool terminal_restored() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag;
  }

  // The resident's areas, as quorvel sees them.
  std::unique_ptr<platform::resident::ChannelClient> resident() {
    std::unique_ptr<platform::resident::ChannelClient> c;
    eventually([&] {
      std::string error;
      c = platform::resident::ChannelClient::connect((root_ / "kelix").string(), error);
      return c != nullptr;
    });
    return c;
  }

  fs::path root_, script_;
  pid_t child_ = -1;
  int master_ = -1, slave_ = -1;
  termios before_{};
  bool kitty_ = false, probe_answered_ = false;
  std::string output_;
  ScreenModel outer_{kRows, kCols};
  ScreenModel reference_{kRows, kCols};
};

TEST_F(HostSession, ShellOutputPassesUnchangedAndThePanelChordRestoresTheScreen) {
  start(false);
  shell_writes(kColours);
  expect_same_screen("colours and text");

  type("\x1d\x1d");
  EXPECT_TRUE(eventually([&] { return panel_shown(); })) << outer_row(3);
  type("\x1b");  // Esc closes it
  EXPECT_TRUE(eventually([&] { return !panel_shown(); }));
  expect_same_screen("after the panel");

  type("\n");
  shell_writes(kFullScreen);
  expect_same_screen("full-screen program");
  type("\x1d\x1d");
  EXPECT_TRUE(eventually([&] { return panel_shown(); }));
  type("\n");  // a key for the panel, not for the shell
  type("\x1b");
  EXPECT_TRUE(eventually([&] { return !panel_shown(); }));
  expect_same_screen("full-screen program after the panel");

  type("\n");
  shell_writes(kBackToNormal);
  expect_same_screen("back from the alternate screen");

  type("\n");
  EXPECT_EQ(wait_for_exit(), 7);  // the shell's own status
  EXPECT_TRUE(terminal_restored());
  EXPECT_EQ(output_.find("\x1b[>"), std::string::npos);  // no kitty protocol on this terminal
  // The shell's bracketed paste was set on the terminal, and taken off at the end.
  ASSERT_NE(output_.find("\x1b[?2004h"), std::string::npos);
  EXPECT_GT(output_.rfind("\x1b[?2004l"), output_.find("\x1b[?2004h"));
  EXPECT_NE(output_.rfind("\x1b[?1049l"), std::string::npos);
}

TEST_F(HostSession, KittyTerminalTracksTheShiftKeysForTheHotKey) {
  start(true);
  shell_writes(kColours);
  expect_same_screen("colours and text");
  EXPECT_NE(output_.find("\x1b[>31u"), std::string::npos);

  type("\x1b[57443;1u\x1b[57441;3u");  // Alt, then left Shift: the initial hot key
  EXPECT_TRUE(eventually([&] { return panel_shown(); }));
  type("\x1b[57441;4:3u\x1b[57443;3:3u\x1b[27u");  // both released, then Esc
  EXPECT_TRUE(eventually([&] { return !panel_shown(); }));
  expect_same_screen("after the panel");

  type("\x1b[13u");  // Enter, sent on as a plain CR
  shell_writes(kFullScreen);
  expect_same_screen("full-screen program");
  type("\x1b[13u");
  shell_writes(kBackToNormal);
  expect_same_screen("back from the alternate screen");
  type("\x1b[13u");
  EXPECT_EQ(wait_for_exit(), 7);
  EXPECT_TRUE(terminal_restored());
  EXPECT_NE(output_.rfind("\x1b[<u"), std::string::npos);
  EXPECT_GT(output_.rfind("\x1b[<u"), output_.find("\x1b[>31u"));
}

TEST_F(HostSession, HotKeyIsTheMaskTheResidentHolds) {
  start(true);
  shell_writes(kColours);
  expect_same_screen("colours and text");
  // quorvel's Hot-Key: Ctrl and right Shift.
  std::unique_ptr<platform::resident::ChannelClient> quorvel = resident();
  ASSERT_TRUE(quorvel);
  quorvel->segment().set_word(records::ResidentArea::hot_key_mask, 0x0005);
  type("\x1b[57443;1u\x1b[57441;3u");  // Alt and left Shift no longer
  type("\x1b[57441;4:3u\x1b[57443;3:3u");
  EXPECT_FALSE(eventually([&] { return panel_shown(); }, 300ms));
  type("\x1b[57448;1u\x1b[57447;5u");  // right Ctrl, right Shift
  EXPECT_TRUE(eventually([&] { return panel_shown(); }));
  type("\x1b[27;6u");  // Esc, both still held
  EXPECT_TRUE(eventually([&] { return !panel_shown(); }));
  expect_same_screen("after the panel");
}

TEST_F(HostSession, OutputWhileThePanelIsOpenIsHeldAndShownOnClose) {
  write_shell(shell_quoted_printf(kColours) + "read line\nsleep 0.4\n" + shell_quoted_printf(kFullScreen) +
              "read line\n");
  start(false);
  shell_writes(kColours);
  expect_same_screen("colours and text");
  type("\n\x1d\x1d");  // the shell goes on after a moment; the panel opens at once
  EXPECT_TRUE(eventually([&] { return panel_shown(); }));
  std::this_thread::sleep_for(700ms);
  pump();
  EXPECT_TRUE(panel_shown());  // the shell's output did not draw over it
  shell_writes(kFullScreen);
  type("\x1b");
  EXPECT_TRUE(eventually([&] { return !panel_shown(); }));
  expect_same_screen("the output written while the panel was open");
}

TEST_F(HostSession, ResizeReachesTheShellAndTheScreen) {
  write_shell(shell_quoted_printf(kColours) + "read line\nstty size\nread line\n");
  start(false);
  shell_writes(kColours);
  expect_same_screen("colours and text");
  winsize ws{};
  ws.ws_row = 20;
  ws.ws_col = 70;
  ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);  // the kernel tells the host (SIGWINCH)
  outer_.resize(20, 70);
  reference_.resize(20, 70);
  std::this_thread::sleep_for(200ms);
  type("\n");
  shell_writes("20 70\n");  // stty's answer, output processing off
  EXPECT_TRUE(eventually([&] { return difference(20, 70).empty(); })) << difference(20, 70);
}

TEST_F(HostSession, TerminateGivesTheTerminalBack) {
  start(true);
  shell_writes(kColours);
  expect_same_screen("colours and text");
  ::kill(child_, SIGTERM);
  const int status = wait_for_exit();
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_TRUE(terminal_restored());
  EXPECT_GT(output_.rfind("\x1b[<u"), output_.find("\x1b[>31u"));
  EXPECT_NE(output_.rfind("\x1b[?1049l"), std::string::npos);
}

}  // namespace
