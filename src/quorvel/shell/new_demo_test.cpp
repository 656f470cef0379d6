/*
 * Tests copying the demo, finding it, and parsing the option that asks for it. The fixture builds
 * a small demo in a scratch directory for each test, and most tests call copy_demo on it directly
 * with different targets. Refusals are checked twice, by the message and by the state of the disk
 * afterwards. The search test also relies on the build tree around the test program, whose demo
 * must already be prepared.
 */
#include "quorvel/shell/new_demo.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "quorvel/shell/command_line.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes the parent folders first, because an output stream does not create them and would silently
// write nothing.
void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A scratch folder holding a small demo: two files, one of them read-only as
// installed files may be, and a folder with a file.
class NewDemo : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so the name has to be a writable array. Each test
  // gets its own directory, which TearDown removes with everything in it.
  void SetUp() override {
    char name[] = "/tmp/qv-new-demo-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    demo = root / "demo";
    write_file(demo / "DEFAULT.PTR", "printer");
    // The explicit length of 10 covers three control bytes and seven letters. Without it the
    // string would end at the leading zero byte and the test would not show that binary content
    // survives.
    write_file(demo / "FORM.UPD", std::string("\0\1\2catalog", 10));
    write_file(demo / "drivers" / "PLAIN.DRV", "driver");
    fs::permissions(demo / "DEFAULT.PTR", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  void TearDown() override { fs::remove_all(root); }

  // The permission check matters for DEFAULT.PTR because SetUp made the original read-only, so
  // owner write can only come from the copying code.
  void expect_copy_of_demo(const fs::path& target) {
    EXPECT_EQ(read_all(target / "DEFAULT.PTR"), "printer");
    EXPECT_EQ(read_all(target / "FORM.UPD"), std::string("\0\1\2catalog", 10));
    EXPECT_EQ(read_all(target / "drivers" / "PLAIN.DRV"), "driver");
    EXPECT_NE(fs::status(target / "DEFAULT.PTR").permissions() & fs::perms::owner_write, fs::perms::none)
        << "the user's copy must be writable";
  }

  fs::path root;
  fs::path demo;
};

TEST_F(NewDemo, CopiesIntoANewDirectoryAndSaysHowToStart) {
  // Neither new nor forms exists yet, so the parent directory has to be created as well.
  const fs::path target = root / "new" / "forms";
  const NewDemoResult r = copy_demo(demo, target);
  ASSERT_TRUE(r.ok) << r.message;
  expect_copy_of_demo(target);
  EXPECT_NE(r.message.find("cd " + target.string() + " && quorvel"), std::string::npos) << r.message;
}

// The command it suggests works as typed in a shell, whatever the name.
TEST_F(NewDemo, TheSuggestedCommandQuotesANameAShellWouldSplit) {
  const fs::path target = root / "my forms" / "it's";
  const NewDemoResult r = copy_demo(demo, target);
  ASSERT_TRUE(r.ok) << r.message;
  // After C++ unescaping, the expected text has the form cd '.../my forms/it'\''s' && quorvel,
  // which a shell reads back as the original path.
  EXPECT_NE(r.message.find("cd '" + root.string() + "/my forms/it'\\''s' && quorvel"), std::string::npos) << r.message;
}

TEST_F(NewDemo, CopiesIntoAnEmptyDirectory) {
  fs::create_directory(root / "empty");
  const NewDemoResult r = copy_demo(demo, root / "empty");
  ASSERT_TRUE(r.ok) << r.message;
  expect_copy_of_demo(root / "empty");
}

TEST_F(NewDemo, RefusesANonEmptyDirectoryAndLeavesItAlone) {
  write_file(root / "mine" / "FORM.UPD", "my own catalog");
  const NewDemoResult r = copy_demo(demo, root / "mine");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("is not empty"), std::string::npos) << r.message;
  EXPECT_EQ(read_all(root / "mine" / "FORM.UPD"), "my own catalog");
  // The existing file alone would not reveal a partial copy, so this also checks that no demo file
  // was added beside it.
  EXPECT_FALSE(fs::exists(root / "mine" / "DEFAULT.PTR"));
}

TEST_F(NewDemo, RefusesAPlaceInsideTheDemo) {
  const NewDemoResult r = copy_demo(demo, demo / "drivers" / "copy");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("inside the demo"), std::string::npos) << r.message;
  // The refusal must come before any directory is created, or the demo itself would gain a folder.
  EXPECT_FALSE(fs::exists(demo / "drivers" / "copy"));
}

TEST_F(NewDemo, RefusesAFile) {
  write_file(root / "file", "x");
  const NewDemoResult r = copy_demo(demo, root / "file");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("is not a directory"), std::string::npos) << r.message;
  EXPECT_EQ(read_all(root / "file"), "x");
}

// A file-size limit makes the copy of the larger file fail part way, for
// root too (who reads and writes every file regardless of permissions).
TEST_F(NewDemo, AFailurePartWayLeavesNothingBehind) {
  // At 64 KiB this file exceeds the 4096-byte limit set below, while the other two demo files stay
  // far under it.
  write_file(demo / "drivers" / "PLAIN.DRV", std::string(64 * 1024, 'x'));
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards without
  // privileges.
  small.rlim_cur = 4096;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that copy_demo can report.
  void (*saved_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  fs::create_directory(root / "empty");
  // The two calls take the two clean-up branches: an existing directory must remain but be empty,
  // and a missing one must be gone again.
  const NewDemoResult into_empty = copy_demo(demo, root / "empty");
  const NewDemoResult into_missing = copy_demo(demo, root / "missing");
  // Limit and handler are restored before the expectations, so a failing one cannot leave them in
  // force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);

  EXPECT_FALSE(into_empty.ok);
  EXPECT_NE(into_empty.message.find("nothing copied"), std::string::npos) << into_empty.message;
  EXPECT_TRUE(fs::is_empty(root / "empty"));
  EXPECT_FALSE(into_missing.ok);
  EXPECT_FALSE(fs::exists(root / "missing"));
}

// The program in <prefix>/bin finds <prefix>/share/quorvel/demo; a program in
// a build tree finds that tree's prepared demo, only once it is complete.
TEST_F(NewDemo, FindsTheInstalledDemoThenTheBuildTreeDemo) {
  const fs::path prefix = root / "usr";
  // With no directories made yet, neither the installed place nor a build tree is found, which
  // gives an empty optional.
  EXPECT_FALSE(find_demo_directory(prefix / "bin" / "quorvel"));
  fs::create_directories(prefix / "share" / "quorvel" / "demo");
  EXPECT_EQ(find_demo_directory(prefix / "bin" / "quorvel"), prefix / "share" / "quorvel" / "demo");

  // This test program is built beside quorvel in the build tree.
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "quorvel";
  const std::optional<fs::path> built = find_demo_directory(program);
  ASSERT_TRUE(built);
  EXPECT_TRUE(fs::exists(*built / "FORM.UPD"));
  // The stamp is looked for in the parent of the returned directory, which shows that the result
  // came from the build tree and not from an installed demo.
  EXPECT_TRUE(fs::exists(built->parent_path() / "demo.stamp"));
}

// A missing or empty directory name is an error that still leaves an empty string in new_demo,
// whereas the option in the environment is an error that leaves it unset.
TEST(NewDemoOption, TakesTheDirectoryFromTheCommandLineOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* env;
    std::optional<std::string> dir;
    bool error;
  };
  const Case cases[] = {
      {"separate_word", {"--new-demo", "forms"}, nullptr, "forms", false},
      {"with_equals", {"--new-demo=/tmp/forms"}, nullptr, "/tmp/forms", false},
      {"missing_directory", {"--new-demo"}, nullptr, "", true},
      {"empty_directory", {"--new-demo="}, nullptr, "", true},
      {"from_environment", {}, "--new-demo=forms", std::nullopt, true},
      {"with_platform_option", {"--quiet", "--new-demo", "d"}, nullptr, "d", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramOptions o = parse_program_options(c.words, c.env);
    EXPECT_EQ(o.new_demo, c.dir);
    EXPECT_EQ(!o.error.empty(), c.error) << o.error;
    // The directory is consumed with its option, so even the separate word forms must not remain
    // among the ordinary arguments.
    EXPECT_TRUE(o.args.empty());
  }
}

}  // namespace
}  // namespace qv
