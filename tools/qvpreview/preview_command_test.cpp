// qvpreview on files: the configuration of the working directory or a driver,
// the form's page and legend, and clear messages for bad input.
#include "preview_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "quorvel/preview/release_caches_in_tests.h"
#include "tests/harness/harness.h"

namespace qvpreview {
namespace {

namespace fs = std::filesystem;

// Gives each test a new directory with the demo configuration and one other driver, and removes it
// afterwards. `out` and `err` gather everything a test's runs write, so a test with several runs
// has to clear them in between.
struct PreviewCommandTest : ::testing::Test {
  fs::path dir;
  std::ostringstream out, err;
  void SetUp() override {
    // mkdtemp writes the finished name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qv_qvpreview_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    write("DEFAULT.PTR", harness::read_demo_file("DEFAULT.PTR"));
    write("EPSONFX.DRV", harness::read_demo_file("EPSONFX.DRV"));
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  Options options(const std::string& job) const {
    Options o;
    o.job = path(job);
    o.dir = dir.string();
    return o;
  }
  int run(const Options& o) { return run_preview(o, out, err); }
};

TEST_F(PreviewCommandTest, TextShowsTheValuesWhereTheyLand) {
  // The literals are split because a hex escape takes in every hex digit that follows: "\x1b2"
  // would be one escape. Two line ends put Smith on the third line in columns 4 to 8, and ten
  // spaces put Jones at column 10, which leaves one space between them.
  write("job.prn", "\x1b@\x1b" "2\r\n\r\n    Smith\r\n\x1bj\x1e" "          Jones");
  Options o = options("job.prn");
  o.text = true;
  ASSERT_EQ(run(o), 0) << err.str();
  // The LQ's ESC j 30 goes back 30/180 inch, one line: onto Smith's.
  EXPECT_EQ(out.str(), "\n\n    Smith Jones\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(PreviewCommandTest, ADriverFileReplacesDefaultPtr) {
  // ESC 3 9 is 9/216 inch on the FX (24 lines per inch): 12 lines are half
  // an inch, three lines at 6 to the inch (on the LQ 9/180 inch: 0.6 inch).
  std::string job = "\x1b" "3\x09";
  for (int i = 0; i < 12; ++i) job += "\r\n";
  write("job.prn", job + "X");
  Options o = options("job.prn");
  o.text = true;
  // DEFAULT.PTR is still in the directory, so this result also shows that a named driver takes
  // precedence over it.
  o.driver = path("EPSONFX.DRV");
  ASSERT_EQ(run(o), 0) << err.str();
  EXPECT_EQ(out.str(), "\n\n\nX\n");
}

TEST_F(PreviewCommandTest, TruncatedSequenceAtTheEndIsReported) {
  // ESC 3 needs one more byte for its line spacing and the job ends before it. The preview is
  // still made and the status stays 0; the cut is only a message.
  write("job.prn", "ABC\x1b" "3");
  Options o = options("job.prn");
  o.output = path("out.pdf");
  ASSERT_EQ(run(o), 0);
  EXPECT_NE(err.str().find("the job ends inside a control sequence"), std::string::npos) << err.str();
  EXPECT_TRUE(fs::exists(dir / "out.pdf"));
}

TEST_F(PreviewCommandTest, AMegabyteOfRandomBytesIsPreviewedWithoutHarm) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. Asking for text
  // and a PDF together sends them through both writers.
  std::mt19937 random(13);
  std::string job(1 << 20, '\0');
  for (char& c : job) c = static_cast<char>(random() & 0xFF);
  write("job.prn", job);
  Options o = options("job.prn");
  o.text = true;
  o.output = path("out.pdf");
  ASSERT_EQ(run(o), 0) << err.str();
  EXPECT_NE(err.str().find("were skipped"), std::string::npos);
  EXPECT_GT(fs::file_size(dir / "out.pdf"), 1000u);
}

// Every row starts from options that name an existing job and a PDF, then spoils one thing, so the
// message can be traced to that change.
TEST_F(PreviewCommandTest, BadFilesGiveClearMessages) {
  write("job.prn", "A");
  write("scan.png", "not an image");
  struct Bad {
    const char* what;
    std::function<void(Options&)> change;
    const char* message;
  };
  const Bad bad[] = {
      {"missing job", [this](Options& o) { o.job = path("none.prn"); }, "cannot read the job"},
      {"missing driver", [this](Options& o) { o.driver = path("NONE.DRV"); }, "cannot read the printer configuration"},
      {"no catalog", [](Options& o) { o.form = "INVOICE"; }, "no form catalog"},
      {"scan not a PNG", [this](Options& o) { o.background = path("scan.png"); }, "is not a PNG image"},
      {"output not PDF or PNG", [this](Options& o) { o.output = path("out.txt"); }, "must end in .pdf or .png"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    Options o = options("job.prn");
    o.output = path("out.pdf");
    b.change(o);
    // Without clearing, a message left by the row before could satisfy the search below.
    err.str("");
    EXPECT_EQ(run(o), 1);
    EXPECT_NE(err.str().find(b.message), std::string::npos) << err.str();
  }
  // 300 is more than a byte can hold, so the file can be read but is refused as a configuration,
  // which is a different message from a missing driver.
  write("BAD.DRV", "27 300\n");
  Options o = options("job.prn");
  o.text = true;
  o.driver = path("BAD.DRV");
  err.str("");
  EXPECT_EQ(run(o), 1);
  EXPECT_NE(err.str().find("is not a printer configuration"), std::string::npos) << err.str();
}

TEST(QvpreviewProgram, BadCommandLineExitsWithUsage) {
  // The built program is run through the shell; 2>&1 is needed because the error and the usage go
  // to standard error, while popen reads standard output.
  FILE* p = ::popen(QVPREVIEW_PROGRAM " --printer=48pin job.prn 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) text += buf;
  // pclose returns a wait status, from which WEXITSTATUS takes the program's own exit code.
  const int status = ::pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(text.find("--printer must be 9pin or 24pin"), std::string::npos);
  EXPECT_NE(text.find("usage: qvpreview"), std::string::npos);
}

}  // namespace
}  // namespace qvpreview
