// The renderer quorvel gives its preview ports.
#include "quorvel/preview/sink_renderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv::preview {
namespace {

namespace fs = std::filesystem;

struct SinkRendererTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/qv_sink_renderer_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SinkRendererTest, AJobThatPrintsNothingWritesNoFile) {
  SinkRenderer renderer;
  const std::string path = (dir / "a.pdf").string();
  const platform::RenderResult r = renderer.render({27, '@', '\r', '\n', 12}, path);
  EXPECT_FALSE(r.drawn);
  EXPECT_EQ(r.problem, "");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(SinkRendererTest, TheSettingsAreAskedForWhenTheJobEnds) {
  SinkRenderer renderer;
  int asked = 0;
  renderer.settings = [&asked] {
    ++asked;
    SinkPreviewSettings s;
    s.paper.height = 2 * kNormalLine;  // two lines a page: the job below fills two pages
    return s;
  };
  const std::string path = (dir / "b.pdf").string();
  const platform::RenderResult r = renderer.render({'A', '\r', '\n', '\r', '\n', 'B'}, path);
  ASSERT_TRUE(r.drawn) << r.problem;
  EXPECT_EQ(asked, 1);
  std::ifstream in(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

TEST_F(SinkRendererTest, APdfIsDrawnUnderATemporaryName) {
  SinkRenderer renderer;
  const std::string path = (dir / "d.pdf.tmp").string();
  const platform::RenderResult r = renderer.render({'A'}, path);
  ASSERT_TRUE(r.drawn) << r.problem;
  std::ifstream in(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
}

TEST_F(SinkRendererTest, AFileThatCannotBeWrittenIsReported) {
  SinkRenderer renderer;
  const platform::RenderResult r = renderer.render({'A'}, (dir / "missing/c.pdf").string());
  EXPECT_FALSE(r.drawn);
  EXPECT_NE(r.problem, "");
}

}  // namespace
}  // namespace qv::preview
