// `kelix panel` in an 80 x 25 tmux window against the built kelix running in
// a temporary runtime directory: its screen, every key, and the terminal as
// it was afterwards (normal screen, cursor shown, the same stty settings).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "kelix/engine/fixture_forms.h"
#include "platform/resident/channel_client.h"
#include "platform/resident/resident_dir.h"

namespace {

namespace fs = std::filesystem;
namespace pr = platform::resident;
using namespace std::chrono_literals;
using records::ResidentArea;

// Drives the real panel program through a detached tmux session and checks what a user would see.
// SetUp points XDG_RUNTIME_DIR at a fresh directory, a test that needs a resident forks one there,
// and open_panel then runs a generated script which records the pid, exit status and stty settings
// as files. Key presses take effect some time after they are sent, so the tests poll the captured
// screen for the result. expect_terminal_given_back reads the script's files once the panel has
// ended.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// The condition is tried before the clock is looked at, so it runs at least once even with a tiny
// limit. A slow condition, such as one that starts tmux, can carry the wait past the limit.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class KelixPanelTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kelix-panel-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Kept apart from the value so that TearDown can tell a variable that was unset from one that
    // was set but empty.
    had_runtime_ = old != nullptr;
    if (old) old_runtime_ = old;
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    dir_ = pr::resident_dir_path();
    // The process id gives this run a tmux server of its own, so kill-server in TearDown does not
    // end the user's sessions.
    server_ = "kelix-panel-" + std::to_string(::getpid());
    // A status line would take one of the 25 rows away from the panel.
    std::ofstream(root_ / "tmux.conf") << "set -g status off\nset -g default-terminal screen\n";
  }
  void TearDown() override {
    // TearDown also runs after a skip. An empty root_ means that SetUp stopped before it touched
    // the environment, so there is nothing to undo.
    if (root_.empty()) return;
    std::system(("tmux -L " + server_ + " kill-server >/dev/null 2>&1").c_str());
    stop_kelix();
    if (had_runtime_) ::setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    // After a failure the directory stays, with the resident's output, the script and the stty
    // snapshots to look at.
    if (!HasFailure()) fs::remove_all(root_);
  }

  bool start_kelix() {
    sink_ = root_ / "sink.prn";
    const std::string lpt1 = "--lpt1=" + sink_.string();
    const std::string out = (root_ / "kelix.out").string();
    kelix_ = ::fork();
    if (kelix_ == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(KELIX_PROGRAM, "kelix", "--foreground", lpt1.c_str(), static_cast<char*>(nullptr));
      // Reached only if exec fails. _exit skips the exit handlers and stdio buffers that the child
      // inherited from the test process.
      _exit(127);
    }
    // A successful fork does not mean that the resident listens yet. A connection that succeeds
    // does, and the probe's client is dropped at once.
    return eventually([&] {
      std::string error;
      return pr::ChannelClient::connect(dir_, error) != nullptr;
    });
  }
  // Waits for the resident to end by itself (true), or ends it.
  bool kelix_ended(std::chrono::milliseconds limit = 5s) {
    int status = 0;
    // waitpid reaps the child, so kelix_ is cleared to keep stop_kelix from signalling a pid that
    // may be reused. On a timeout the result is false, the process runs on and kelix_ still names
    // it; the tests use a 100 ms limit to show that it survived.
    return eventually([&] { return ::waitpid(kelix_, &status, WNOHANG) == kelix_; }, limit) && (kelix_ = -1, true);
  }
  void stop_kelix() {
    // kill with -1 would signal every process the user may signal, and with 0 the whole process
    // group.
    if (kelix_ <= 0) return;
    ::kill(kelix_, SIGTERM);
    ::waitpid(kelix_, nullptr, 0);
    kelix_ = -1;
  }
  // Loads a form as quorvel's Load does: the areas written, then the commit.
  void load_form() {
    std::string error;
    std::unique_ptr<pr::ChannelClient> c = pr::ChannelClient::connect(dir_, error);
    ASSERT_TRUE(c) << error;
    const kelix::EngineForm f = kelix::fixture::engine_form({{3, 10, 5}, {5, 20, 6}});
    pr::Segment& s = c->segment();
    // Blank records lie end to end at 90 bytes each, so the second one starts at byte 90.
    for (std::size_t i = 0; i < f.blanks.size(); ++i) {
      std::memcpy(s.area(ResidentArea::layout).data() + i * 90, f.blanks[i].data(), 90);
    }
    std::span<uint8_t> name = s.area(ResidentArea::form_name);
    // Clearing the whole area first removes the tail of a longer earlier name; the seven letters
    // are copied without a terminator of their own.
    std::fill(name.begin(), name.end(), uint8_t{0});
    std::memcpy(name.data(), "INVOICE", 7);
    std::memcpy(s.area(ResidentArea::form_record).data(), f.form.data(), 70);
    std::memcpy(s.area(ResidentArea::settings).data(), f.settings.data(), 148);
    // Sent last, when the shared areas are complete. No answer and a refusal fail separately
    // below.
    std::optional<pr::Message> a = c->request({pr::Kind::load_commit, 0, ""});
    ASSERT_TRUE(a);
    ASSERT_EQ(a->value, pr::kAccepted) << a->text;
  }

  // `kelix panel` in the window, between two snapshots of the terminal settings.
  void open_panel() {
    const fs::path script = root_ / "run.sh";
    // The inner shell writes its own pid and then execs the panel, which keeps that pid, so a
    // signal sent to it reaches the panel itself. The status is written under a temporary name and
    // renamed after stty.after is complete: once "status" exists, both files can be read. The
    // final sleep keeps the pane open for capture.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "export XDG_RUNTIME_DIR='" << root_.string() << "'\n"
                          << "stty -g > '" << (root_ / "stty.before").string() << "'\n"
                          << "sh -c 'echo $$ > \"$0\"; exec \"$1\" panel' '" << (root_ / "pid").string() << "' '"
                          << KELIX_PROGRAM << "'\n"
                          << "echo $? > '" << (root_ / "status.tmp").string() << "'\n"
                          << "stty -g > '" << (root_ / "stty.after").string() << "'\n"
                          << "mv '" << (root_ / "status.tmp").string() << "' '" << (root_ / "status").string()
                          << "'\n"
                          << "echo PANEL-DONE\n"
                          << "exec sleep 600\n";
    fs::permissions(script, fs::perms::owner_all);
    ASSERT_EQ(std::system(("tmux -L " + server_ + " -f '" + (root_ / "tmux.conf").string() +
                           "' new-session -d -s panel -x 80 -y 25 '" + script.string() + "'")
                              .c_str()),
              0);
  }
  std::string screen() { return output_of("tmux -L " + server_ + " capture-pane -p -t panel"); }
  std::string row(int r) {
    std::istringstream in(screen());
    std::string line;
    // Rows count from 0. Each getline replaces the line before, so row(1) reads two lines and
    // returns the second.
    for (int i = 0; i <= r && std::getline(in, line); ++i) {
    }
    return line;
  }
  bool shows(const std::string& text) {
    return eventually([&] { return screen().find(text) != std::string::npos; });
  }
  bool row_shows(int r, const std::string& text) {
    return eventually([&] { return row(r).find(text) != std::string::npos; });
  }
  // The names go through the shell unquoted, so one string can hold several keys. The call does
  // not wait for the panel to act on them.
  void keys(const std::string& names) {
    std::system(("tmux -L " + server_ + " send-keys -t panel " + names).c_str());
  }
  std::string pane_flag(const std::string& flag) {
    return output_of("tmux -L " + server_ + " display -p -t panel '#{" + flag + "}'");
  }
  // The panel ended with `status` and the terminal is as it was.
  void expect_terminal_given_back(int status) {
    ASSERT_TRUE(eventually([&] { return fs::exists(root_ / "status"); })) << screen();
    EXPECT_EQ(std::stoi(slurp(root_ / "status")), status);
    EXPECT_TRUE(shows("PANEL-DONE")) << screen();
    // tmux ends its answer with a newline, which is part of the compared text.
    EXPECT_EQ(pane_flag("alternate_on"), "0\n");
    EXPECT_EQ(pane_flag("cursor_flag"), "1\n");
    EXPECT_EQ(slurp(root_ / "stty.before"), slurp(root_ / "stty.after"));
  }

  fs::path root_;
  fs::path sink_;
  std::string dir_;
  std::string server_;
  std::string old_runtime_;
  bool had_runtime_ = false;
  pid_t kelix_ = -1;
};

TEST_F(KelixPanelTerminal, WithoutAResidentSaysKelixIsNotRunning) {
  open_panel();
  expect_terminal_given_back(1);
  EXPECT_TRUE(shows("kelix: KELIX is not running.")) << screen();
}

TEST_F(KelixPanelTerminal, WithNoFormShowsItsRowsRefusesAndClosesOnEsc) {
  ASSERT_TRUE(start_kelix());
  open_panel();
  ASSERT_TRUE(row_shows(1, "╔════════════ QUORVEL PRINT FORMATTER ═")) << screen();
  EXPECT_TRUE(row_shows(3, "               ║    F1 - HELP")) << screen();
  EXPECT_TRUE(row_shows(5, "F2 - PRINT FORMATTING ON/OFF"));
  EXPECT_TRUE(row_shows(7, "F3 - SET/ADVANCE TO TOP OF FORM"));
  EXPECT_TRUE(row_shows(9, "F4 - UNINSTALL KELIX FROM MEMORY"));
  EXPECT_TRUE(row_shows(11, "╠═══"));
  EXPECT_TRUE(row_shows(13, "CURRENT FORM: Return to QUORVEL ..."));
  EXPECT_TRUE(row_shows(15, "CAPTURE STATUS: OFF"));
  EXPECT_TRUE(row_shows(17, "KELIX HOT KEY: ALT_LEFT_SHIFT"));
  EXPECT_TRUE(row_shows(19, "╚═══"));
  keys("F1");
  keys("F2");
  ASSERT_TRUE(row_shows(11, "No form is loaded: return to QUORVEL and load one.")) << screen();
  EXPECT_TRUE(row_shows(12, "Press any key to continue..."));
  keys("x");
  // Waiting for the border to return proves that the message is gone; otherwise the next key could
  // be taken as the one that dismisses it.
  ASSERT_TRUE(row_shows(11, "╠═══")) << screen();
  EXPECT_TRUE(row_shows(15, "CAPTURE STATUS: OFF"));
  keys("F3");
  ASSERT_TRUE(row_shows(11, "Print capture not currently on...")) << screen();
  keys("Enter");
  ASSERT_TRUE(row_shows(11, "╠═══")) << screen();
  keys("Escape");
  expect_terminal_given_back(0);
  EXPECT_FALSE(kelix_ended(100ms)) << "closing the panel must leave kelix running";
}

TEST_F(KelixPanelTerminal, WithAFormEveryKeyActsOnTheResident) {
  ASSERT_TRUE(start_kelix());
  load_form();
  open_panel();
  ASSERT_TRUE(row_shows(13, "CURRENT FORM: INVOICE")) << screen();
  keys("F2");
  ASSERT_TRUE(row_shows(11, "Please align printer to start of form.")) << screen();
  EXPECT_TRUE(row_shows(15, "CAPTURE STATUS: ON"));
  keys("Space");
  ASSERT_TRUE(row_shows(11, "╠═══")) << screen();

  keys("F3");
  ASSERT_TRUE(row_shows(11, "The printer will be advanced to top of next form.")) << screen();
  EXPECT_TRUE(row_shows(12, "Are you sure ? (Y-N)"));
  keys("n");
  ASSERT_TRUE(row_shows(11, "╠═══")) << screen();
  // Output that should not appear cannot be polled for, so a wrong eject is given a moment to
  // reach the sink.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(slurp(sink_), "") << "F3 answered N sends nothing";
  keys("F3");
  ASSERT_TRUE(row_shows(12, "Are you sure ? (Y-N)")) << screen();
  keys("y");
  // The sheet is ejected; the next form starts at its top.
  EXPECT_TRUE(eventually([&] { return slurp(sink_) == "\r\n\f"; })) << slurp(sink_);

  keys("F2");
  ASSERT_TRUE(row_shows(15, "CAPTURE STATUS: OFF")) << screen();

  // A program holding the printer port open keeps kelix in place.
  const int writer = ::open((dir_ + "/LPT1").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  keys("F4");
  ASSERT_TRUE(row_shows(11, "Cannot uninstall ... a program holds LPT1 open.")) << screen();
  keys("Space");
  ASSERT_TRUE(row_shows(11, "╠═══")) << screen();
  EXPECT_FALSE(kelix_ended(100ms));
  ::close(writer);
  keys("F4");
  expect_terminal_given_back(0);
  // Reaping the process first means that its cleanup is over before the port's path is checked.
  EXPECT_TRUE(kelix_ended()) << "F4 removes kelix";
  EXPECT_FALSE(fs::exists(dir_ + "/LPT1"));
}

TEST_F(KelixPanelTerminal, TheResidentGoingAwaySaysSoAndCloses) {
  ASSERT_TRUE(start_kelix());
  open_panel();
  ASSERT_TRUE(row_shows(15, "CAPTURE STATUS: OFF")) << screen();
  // Returns only after the resident has exited, so F2 meets a channel that is already dead.
  stop_kelix();
  keys("F2");
  ASSERT_TRUE(row_shows(11, "KELIX is not running.")) << screen();
  keys("Space");
  expect_terminal_given_back(0);
}

TEST_F(KelixPanelTerminal, CtrlCClosesLikeEsc) {
  ASSERT_TRUE(start_kelix());
  open_panel();
  ASSERT_TRUE(row_shows(15, "CAPTURE STATUS: OFF")) << screen();
  keys("C-c");
  expect_terminal_given_back(0);
}

TEST_F(KelixPanelTerminal, ATerminatingSignalGivesTheTerminalBack) {
  ASSERT_TRUE(start_kelix());
  open_panel();
  ASSERT_TRUE(row_shows(15, "CAPTURE STATUS: OFF")) << screen();
  // The shell creates the pid file before it writes the number, so existence alone would not be
  // enough for stoi.
  ASSERT_TRUE(eventually([&] { return !slurp(root_ / "pid").empty(); }));
  ::kill(std::stoi(slurp(root_ / "pid")), SIGTERM);
  // The shell reports a child ended by a signal as 128 plus its number, here 128 + 15 = 143.
  expect_terminal_given_back(128 + SIGTERM);
  EXPECT_FALSE(kelix_ended(100ms));
}

}  // namespace
