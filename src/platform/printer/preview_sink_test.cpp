// preview:DIR ports: one numbered file per job, handed to the renderer the
// program supplies; the raw job kept when there is none or drawing fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/printer/job_renderer.h"
#include "platform/printer/port_sinks.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Stands in for a real renderer and records each job and path it is given. It has three outcomes:
// a set failure leaves half a file and reports a problem, a lone ESC @ reports nothing drawn and
// no problem, and anything else is written out with "drawn " in front.
class RecordingRenderer final : public JobRenderer {
 public:
  std::string extension() const override { return ".pdf"; }
  RenderResult render(const std::vector<uint8_t>& job, const std::string& path) override {
    jobs.emplace_back(job.begin(), job.end());
    paths.push_back(path);
    if (!failure.empty()) {
      // The partial file is there on purpose, so that a test can check that the sink removes it.
      std::ofstream(path) << "%PDF-1.4 half a page";  // drawing gave up part way
      return {false, failure};
    }
    if (job == std::vector<uint8_t>{27, '@'}) return {false, ""};
    std::ofstream(path) << "drawn " << std::string(job.begin(), job.end());
    return {true, ""};
  }
  std::vector<std::string> jobs;
  std::vector<std::string> paths;
  std::string failure;
};

struct PreviewSinkTest : ::testing::Test {
  fs::path dir;
  // Shared with the sink's options, so a test can set the failure and read the records while the
  // ports are in use.
  std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
  void SetUp() override {
    char tmpl[] = "/tmp/qv_preview_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<PrinterPorts> ports(const std::string& lpt1, bool with_renderer = true) {
    SinkOptions o;
    o.working_dir = dir.string();
    if (with_renderer) o.preview_renderer = renderer;
    return make_host_printer_ports({lpt1, "", ""}, o);
  }
  std::string read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void send_text(PrinterPorts& p, const std::string& text) {
    for (char c : text) p.send(0, static_cast<uint8_t>(c));
  }
  // An exact comparison, stricter than testing single bits: a preview without an onward sink
  // reports kReady itself.
  static bool ready(PrinterPorts& p) { return p.status(0) == printer_status::kReady; }
};

TEST_F(PreviewSinkTest, EveryJobBecomesTheNextNumberedFile) {
  auto p = ports("preview:out");
  EXPECT_TRUE(ready(*p));
  send_text(*p, "first\x0c");
  p->flush();
  EXPECT_TRUE(renderer->jobs.empty());  // a job is drawn only when it ends
  p->end_job();
  // The job buffer is empty by now, so the renderer is not called and no number is used; the next
  // job gets 0002.
  p->end_job();  // nothing sent: no file
  send_text(*p, "second");
  p->end_job();
  ASSERT_EQ(renderer->jobs.size(), 2u);
  EXPECT_EQ(renderer->jobs[0], "first\x0c");
  EXPECT_EQ(renderer->jobs[1], "second");
  EXPECT_EQ(read(dir / "out/preview-0001.pdf"), "drawn first\x0c");
  EXPECT_EQ(read(dir / "out/preview-0002.pdf"), "drawn second");
}

TEST_F(PreviewSinkTest, FilesAlreadyThereAreNeverOverwritten) {
  fs::create_directory(dir / "out");
  std::ofstream(dir / "out/preview-0001.pdf") << "kept";
  // A raw job blocks its number just as a drawing does, so the new job skips both 1 and 2.
  std::ofstream(dir / "out/preview-0002.prn") << "kept";
  auto p = ports("preview:out");
  send_text(*p, "job");
  p->end_job();
  ASSERT_EQ(renderer->paths.size(), 1u);
  EXPECT_EQ(read(dir / "out/preview-0003.pdf"), "drawn job");
  EXPECT_EQ(read(dir / "out/preview-0001.pdf"), "kept");
}

TEST_F(PreviewSinkTest, WithoutARendererTheRawJobIsKept) {
  auto p = ports("preview:out", false);
  // The length is given because the text holds a zero byte; without it the string would stop after
  // "@" and the test would miss a job cut short there.
  send_text(*p, std::string("A\x1b@\0B", 5));
  p->end_job();
  EXPECT_EQ(read(dir / "out/preview-0001.prn"), std::string("A\x1b@\0B", 5));
}

TEST_F(PreviewSinkTest, AJobThatCannotBeDrawnIsKeptWithTheReason) {
  // Set before the job ends, as the renderer looks at it only when it is called.
  renderer->failure = "no room";
  auto p = ports("preview:out");
  send_text(*p, "job");
  p->end_job();
  EXPECT_EQ(read(dir / "out/preview-0001.prn"), "job");
  EXPECT_NE(read(dir / "out/preview-0001.txt").find("no room"), std::string::npos);
}

TEST_F(PreviewSinkTest, AJobThatCannotBeDrawnLeavesNoBrokenDrawing) {
  renderer->failure = "no room";
  auto p = ports("preview:out");
  send_text(*p, "job");
  p->end_job();
  ASSERT_EQ(renderer->paths.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "out/preview-0001.pdf"));
  // The recorded path is the temporary name, preview-0001.pdf.tmp, not the final one checked
  // above.
  EXPECT_FALSE(fs::exists(renderer->paths[0]));
  EXPECT_TRUE(fs::exists(dir / "out/preview-0001.prn"));
}

TEST_F(PreviewSinkTest, AJobThatPrintsNothingLeavesNoFileAndNoGapInTheNumbers) {
  auto p = ports("preview:out");
  send_text(*p, "\x1b@");
  p->end_job();
  send_text(*p, "text");
  p->end_job();
  // The renderer saw both jobs, yet the second took 0001: the number given to the reset was handed
  // back.
  ASSERT_EQ(renderer->paths.size(), 2u);
  EXPECT_EQ(read(dir / "out/preview-0001.pdf"), "drawn text");
  EXPECT_FALSE(fs::exists(dir / "out/preview-0001.prn"));
}

TEST_F(PreviewSinkTest, TheSameBytesGoOnToTheSecondSink) {
  auto p = ports("preview:out,paper.prn");
  send_text(*p, "one");
  p->end_job();
  send_text(*p, "two");
  p->end_job();
  // The file sink appends, so the two jobs run together here, while the preview keeps them apart.
  EXPECT_EQ(read(dir / "paper.prn"), "onetwo");
  ASSERT_EQ(renderer->jobs.size(), 2u);
  EXPECT_EQ(renderer->jobs[1], "two");
}

TEST_F(PreviewSinkTest, ThePortIsNotReadyWhenEitherDestinationCannotTakeTheJob) {
  std::ofstream(dir / "taken") << "a file, not a directory";
  // The temporary ports live until the end of the full expression, long enough for the status
  // call.
  EXPECT_FALSE(ready(*ports("preview:taken")));
  // An empty directory name is not joined to the working directory, so it stays empty and is
  // refused.
  EXPECT_FALSE(ready(*ports("preview:")));
  // The directory is usable here, so the answer comes from the onward sink alone.
  EXPECT_FALSE(ready(*ports("preview:out,|no-such-command-here")));
  EXPECT_TRUE(ready(*ports("preview:out,|true")));
}

}  // namespace
}  // namespace platform
