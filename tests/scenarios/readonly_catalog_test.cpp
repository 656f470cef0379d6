// A catalog in a read-only place (a CD, a read-only share): the form list,
// Use and printing work, writes are refused with the record manager's
// status, and nothing is written, not even a side file.
//
// The place is made read-only with permission bits: no write permission on
// the files or the directory. The record manager takes that as read-only for
// every user, the superuser too, so the test shows the same as any user.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

namespace fs = std::filesystem;

const char kForm[] =
    "form NOTE\ndescription \"A note\"\nfeed-type H\n"
    "blank 2 5 10 \"Text\" L Y Y E\n";

bool shows(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

// Every file of the tree with its size and a digest of its bytes.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string b = bytes.str();
    files[fs::relative(e.path(), dir).string()] =
        std::to_string(b.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(b));
  }
  return files;
}

void set_tree_mode(const fs::path& dir, mode_t file_mode, mode_t dir_mode) {
  for (const auto& e : fs::recursive_directory_iterator(dir))
    ::chmod(e.path().c_str(), e.is_directory() ? dir_mode : file_mode);
  ::chmod(dir.c_str(), dir_mode);
}

class ReadOnlyCatalogScenario : public ::testing::Test {
 protected:
  // A catalog with one form and one saved copy, made by the program itself,
  // then made read-only.
  void SetUp() override {
    char name[] = "/tmp/qv_readonly_XXXXXX";
    dir_ = ::mkdtemp(name);
    {
      harness::Session s({.working_dir = dir_.string()});
      ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", kForm).ok);
      s.ahead("Space");
      s.keys("u Enter a").text("ON CD");
      s.keys("Esc s r q y");
      ASSERT_EQ(s.run(), 0) << s.screen_text();
    }
    before_ = contents(dir_);
    ASSERT_TRUE(before_.count("NOTE.FE"));
    set_tree_mode(dir_, 0444, 0555);
  }
  void TearDown() override {
    set_tree_mode(dir_, 0644, 0755);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::map<std::string, std::string> before_;
};

TEST_F(ReadOnlyCatalogScenario, FormListUseAndPrintingWorkAndNothingIsWritten) {
  harness::Session s({.working_dir = dir_.string()});
  std::string form_list, start_message, copy_shown;
  s.ahead("Space");
  s.then([&] {
    form_list = s.screen_text();
    start_message = s.row(24);
  });
  s.keys("u Enter");  // Use the only form
  s.keys("f");        // First copy
  s.then([&] { copy_shown = s.screen_text(); });
  s.keys("Esc t f");  // Type > Formatted
  s.keys("r q y");
  EXPECT_EQ(s.run(), 0) << s.screen_text();
  EXPECT_PRED2(shows, form_list, "NOTE");
  EXPECT_PRED2(shows, form_list, "A note");
  EXPECT_PRED2(shows, start_message, "Select one of the displayed forms to process");
  EXPECT_PRED2(shows, copy_shown, "ON CD");
  EXPECT_PRED2(shows, s.printer_output(0), "ON CD");
  EXPECT_EQ(contents(dir_), before_) << "no file changed, none added";
}

TEST_F(ReadOnlyCatalogScenario, SavingACopyIsRefusedWithTheRecordManagersStatus) {
  harness::Session s({.working_dir = dir_.string()});
  std::string message;
  s.ahead("Space");
  s.keys("u Enter a").text("NEW");
  s.keys("Esc s");
  s.then([&] { message = s.row(24); });
  s.keys("Enter r q y");
  EXPECT_EQ(s.run(), 0) << s.screen_text();
  EXPECT_PRED2(shows, message, "46") << message;
  EXPECT_EQ(contents(dir_), before_);
}

}  // namespace
