// kelix and quorvel end to end: the built kelix runs in a temporary runtime
// directory; quorvel (through the harness) loads the demo invoice into it; a
// program prints lines into the LPT1 port and the sink receives the form.
#include <fcntl.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/resident/channel_client.h"
#include "platform/resident/packet_io.h"
#include "platform/resident/resident_dir.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"
#include "quorvel/resident_control/resident_control.h"
#include "quorvel/resident_control/resident_control_state.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the built resident as a child process and reaches it by the routes users have: its command
// line, its printer port, a TCP port, and quorvel driven by scripted keys. The fixture gives each
// test a private runtime directory and a sink file, and the assertions compare that file, the
// command output and the files left in the directory. start_kelix must succeed before anything
// that needs the resident, and a form has to be loaded, and quorvel ended, before capture can be
// switched on.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Used for the sink because the resident writes it on its own time, after the printing program has
// closed the port. The condition is tested once before the limit counts.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class ResidentEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-kelix-e2e-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) old_runtime_ = old;
    had_runtime_ = old != nullptr;
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    // Asked for after the variable is set, so that the path belongs to this test's directory and
    // not to the user's own resident.
    dir_ = platform::resident::resident_dir_path();
  }
  void TearDown() override {
    // The resident is stopped and reaped before its directory is removed; this does nothing when a
    // test has already cleared pid_.
    stop_kelix(SIGTERM);
    if (had_runtime_) ::setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(root_);
  }

  // kelix --foreground, its output in `out`; true once it answers.
  bool start_kelix(const std::string& out = "kelix.out", const std::string& extra = "--idle=2000") {
    // The sink path stays the same when a test starts kelix a second time, while the `out` name
    // can differ so that the first output is not truncated.
    sink_ = root_ / "sink.prn";
    const std::string lpt1 = "--lpt1=" + sink_.string();
    const std::string output = (root_ / out).string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(KELIX_PROGRAM, "kelix", "--foreground", lpt1.c_str(), extra.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Answering a connection is the sign of readiness; if exec failed, the polling runs out and
    // the result is false.
    return eventually([&] {
      std::string error;
      return platform::resident::ChannelClient::connect(dir_, error) != nullptr;
    });
  }
  void stop_kelix(int signal) {
    // Without a child, pid_ is -1, and kill would take that as every process it may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // A kelix command; its standard output and error in `output`.
  int kelix(const std::string& args, std::string* output = nullptr) {
    const fs::path out = root_ / "command.out";
    // `args` becomes part of a shell line, so callers quote their paths and may add a redirection
    // of standard input. The output file is overwritten by each call.
    const int status = std::system(("'" KELIX_PROGRAM "' " + args + " > '" + out.string() + "' 2>&1").c_str());
    if (output) *output = slurp(out);
    // -1 cannot be confused with an exit status, which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Writes `job` into the port as a printing program would, and closes it.
  void print_to(const std::string& port, const std::string& job) {
    const int fd = ::open((dir_ + "/" + port).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A short write would leave a partial job in the port and make the later sink comparison
    // misleading.
    ASSERT_EQ(::write(fd, job.data(), job.size()), static_cast<ssize_t>(job.size()));
    ::close(fd);
  }
  // The demo invoice loaded through quorvel's Resident > Load, then quorvel ends.
  void load_invoice_through_quorvel(const std::string& more_keys = "") {
    harness::Session s;
    // Set before run(), so that the keys for Load reach the real resident over its socket.
    s.program().resident.connect = qv::socket_resident_connector();
    scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
    scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
    // The list shows CUSTOMER first, so one Down selects INVOICE.
    s.ahead("Space").keys("r l Down Enter");
    if (!more_keys.empty()) s.keys(more_keys);
    EXPECT_EQ(s.run(), -1);
    loaded_screen_ = s.screen_text();
    // While quorvel runs, capture cannot be switched on.
    std::string said;
    // run() has returned, but quorvel still counts as running until resident_host_end below. The
    // refusal must therefore be checked before that call, and callers can switch capture on only
    // after it.
    EXPECT_EQ(kelix("on", &said), 1);
    EXPECT_NE(said.find("while QUORVEL is running"), std::string::npos) << said;
    qv::resident_host_end(s.program());
  }

  fs::path root_;
  fs::path sink_;
  std::string dir_;
  std::string old_runtime_;
  bool had_runtime_ = false;
  pid_t pid_ = -1;
  std::string loaded_screen_;
};

const char kJob[] = "90/12/31\nINV-1001\nC100\nSmithers Hardware\n742 Evergreen Tce\n";

TEST_F(ResidentEndToEnd, ALoadedFormFormatsWhatIsPrintedIntoItsPort) {
  ASSERT_TRUE(start_kelix());
  EXPECT_NE(slurp(root_ / "kelix.out").find("KELIX program is now installed."), std::string::npos);
  load_invoice_through_quorvel("h End Enter");
  std::string status;
  ASSERT_EQ(kelix("status", &status), 0);
  EXPECT_NE(status.find("CURRENT FORM: INVOICE"), std::string::npos) << status;
  EXPECT_NE(status.find("KELIX HOT KEY: LEFT_RIGHT_SHIFT"), std::string::npos) << status;
  const std::string form_file = dir_ + "/INVOICE.kxf";
  ASSERT_TRUE(fs::exists(form_file));

  std::string said;
  ASSERT_EQ(kelix("on", &said), 0) << said;
  EXPECT_EQ(said, "Please align printer to start of form.\n");
  print_to("LPT1", kJob);

  std::ofstream(root_ / "job.txt", std::ios::binary) << kJob;
  // The filter formats the same bytes with the form file that the load left behind, so the
  // expected output is computed here and not stored in the test.
  ASSERT_EQ(kelix("--filter '" + form_file + "' < '" + (root_ / "job.txt").string() + "'", &said), 0);
  const std::string expected = said;
  // An empty expectation would match a sink that has received nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(eventually([&] { return slurp(sink_) == expected; }))
      << "sink has " << slurp(sink_).size() << " bytes, the filter gave " << expected.size();
}

TEST_F(ResidentEndToEnd, ALoadWhoseLayoutCannotBeReadLeavesThePreviousForm) {
  ASSERT_TRUE(start_kelix());
  harness::Session s;
  s.program().resident.connect = qv::socket_resident_connector();
  scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
  scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
  s.ahead("Space").keys("r l Enter");  // CUSTOMER
  // The step runs between the two groups of keys: CUSTOMER is loaded by then, and INVOICE is not
  // yet asked for.
  s.then([&] {
    // The suffixes are those of SQLite's side files. The empty one stands for the database itself,
    // and fs::remove accepts a file that does not exist.
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(s.dir() / (std::string("INVOICE.FEL") + side));
  });
  s.keys("l Down Enter");  // INVOICE, whose layout is gone
  EXPECT_EQ(s.run(), -1);
  EXPECT_NE(s.row(24).find("Database I/O error occurred. Cannot load form."), std::string::npos) << s.row(24);
  qv::resident_host_end(s.program());
  std::string status;
  ASSERT_EQ(kelix("status", &status), 0);
  EXPECT_NE(status.find("CURRENT FORM: CUSTOMER"), std::string::npos) << status;
  // The failed load must neither remove the earlier form's file nor leave one of its own.
  EXPECT_TRUE(fs::exists(dir_ + "/CUSTOMER.kxf"));
  EXPECT_FALSE(fs::exists(dir_ + "/INVOICE.kxf"));
}

TEST_F(ResidentEndToEnd, WithCaptureOffThePortPrintsUnchanged) {
  ASSERT_TRUE(start_kelix());
  print_to("LPT1", "plain\r\nlines\r\n");
  EXPECT_TRUE(eventually([&] { return slurp(sink_) == "plain\r\nlines\r\n"; }));
  std::ofstream(root_ / "more.txt", std::ios::binary) << "more\n";
  EXPECT_EQ(kelix("print '" + (root_ / "more.txt").string() + "'"), 0);
  // The sink keeps the first job and the second follows it, its bare line feed unchanged.
  EXPECT_TRUE(eventually([&] { return slurp(sink_) == "plain\r\nlines\r\nmore\n"; }));
}

// A TCP port on the loopback address that nobody uses now.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // sin_port stays 0 from the initialiser, which lets the kernel pick a free port at bind;
  // getsockname then reads the choice back.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

void send_over_tcp(int port, const std::string& bytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST_F(ResidentEndToEnd, TheTcpPortPrintsAJobButNoWebRequest) {
  const int port = free_port();
  ASSERT_TRUE(start_kelix("kelix.out", "--listen=" + std::to_string(port)));
  // Sent before the raw job, so that any of its bytes let through would spoil the exact comparison
  // below.
  send_over_tcp(port, "GET /print HTTP/1.1\r\nHost: x\r\n\r\n");
  send_over_tcp(port, "raw job\r\n");
  EXPECT_TRUE(eventually([&] { return slurp(sink_) == "raw job\r\n"; })) << slurp(sink_);
}

TEST_F(ResidentEndToEnd, ASecondKelixSaysItIsAlreadyPresent) {
  ASSERT_TRUE(start_kelix());
  std::string said;
  EXPECT_EQ(kelix("--foreground", &said), 1);
  EXPECT_EQ(said, "KELIX is already present.\n");
}

TEST_F(ResidentEndToEnd, AStaleSocketAfterACrashIsTakenOver) {
  ASSERT_TRUE(start_kelix());
  // SIGKILL cannot be caught, so the resident has no chance to remove its socket file; the next
  // check confirms that the stale file is there.
  stop_kelix(SIGKILL);
  ASSERT_TRUE(fs::exists(dir_ + "/control"));
  std::string said;
  EXPECT_EQ(kelix("status", &said), 1);
  EXPECT_EQ(said, "kelix: KELIX is not running.\n");
  ASSERT_TRUE(start_kelix("second.out"));
  EXPECT_EQ(kelix("status"), 0);
}

TEST_F(ResidentEndToEnd, StopRemovesTheChannelAndThePorts) {
  ASSERT_TRUE(start_kelix());
  EXPECT_EQ(kelix("stop"), 0);
  int status = 0;
  // The stop command may return before the resident has ended, so the exit is awaited before
  // looking for leftover files.
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  // Already reaped, so TearDown must not signal this pid.
  pid_ = -1;
  EXPECT_FALSE(fs::exists(dir_ + "/control"));
  EXPECT_FALSE(fs::exists(dir_ + "/LPT1"));
}

TEST_F(ResidentEndToEnd, QuorvelWithoutKelixSaysSoAndGoesOn) {
  harness::Session s;
  s.program().resident.connect = qv::socket_resident_connector();
  s.ahead("Space").keys("r l");
  EXPECT_EQ(s.run(), -1);
  EXPECT_NE(s.row(24).find("Must run KELIX first."), std::string::npos) << s.row(24);
}

TEST_F(ResidentEndToEnd, AnotherUsersConnectionIsRefused) {
  // Only root can switch to another user id in the child.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as another user";
  ASSERT_TRUE(start_kelix());
  // Open the way for the other user, so that only the peer check stands between.
  ::chmod(root_.c_str(), 0711);
  ::chmod(dir_.c_str(), 0711);
  ::chmod((dir_ + "/control").c_str(), 0666);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group changes first, because the process may no longer change it once it has given up
    // root.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof(a.sun_path), "%s/control", dir_.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) _exit(4);
    platform::resident::send_message(fd, {platform::resident::Kind::hello, 0, ""});
    const platform::resident::Received r = platform::resident::receive_message(fd, 2000);
    // The child reports by exit status: 0 for no message received, 1 for an answer, 3 and 4 for a
    // failed set-up or connection. A connection that never opened therefore does not pass as a
    // refusal.
    _exit(r.outcome == platform::resident::Received::Outcome::message ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(dir_.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user's hello was answered";
}

}  // namespace
