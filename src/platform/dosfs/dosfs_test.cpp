/*
 * Runs DosFs against a real directory tree, comparing the host paths it returns and then working
 * on files through it. The fixture builds a fresh temporary tree for each of its tests and deletes
 * it afterwards, so they share nothing on disk. Names in the tree mix upper and lower case on
 * purpose, because most lookups ask for them in another spelling. The host file system must tell
 * case apart, since one test keeps FORM.FEX and form.fex side by side.
 */
#include "platform/dosfs/dosfs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::DosFs;

class DosFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dosfs_test_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the buffer must be writable and holds the
    // real directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Directories come first, because ofstream creates a file but not its parent directory.
    fs::create_directories(root_ + "/work/Forms");
    fs::create_directories(root_ + "/other");
    touch("/work/Forms/INVOICE.FE");
    touch("/work/form.fex");
  }
  void TearDown() override { fs::remove_all(root_); }

  void touch(const std::string& rel) { std::ofstream(root_ + rel) << "x"; }
  std::string read(const std::string& host) {
    std::ifstream in(host);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root_;
};

TEST_F(DosFsTest, NamesMapToHostPaths) {
  // The trailing slashes here and on the drive must be dropped, or the joined paths would hold
  // "//" and differ from the expected ones.
  DosFs dos(root_ + "/work/");
  dos.set_drive('d', root_ + "/other/");
  struct Case {
    std::string dos_name;
    std::string host;
  };
  // Each component is looked up in the directory matched so far: "forms" becomes Forms, and only
  // then is "invoice.fe" searched for inside it. LIST.PTR and list.ptr both keep their case
  // because the other directory is empty.
  const Case cases[] = {
      {"FORM.FEX", root_ + "/work/form.fex"},                        // case-insensitive match
      {"forms\\invoice.fe", root_ + "/work/Forms/INVOICE.FE"},       // every component
      {"FORMS/INVOICE.FE", root_ + "/work/Forms/INVOICE.FE"},        // either separator
      {"Forms\\NEW.FE", root_ + "/work/Forms/NEW.FE"},               // new file keeps its case
      {"forms\\", root_ + "/work/Forms"},                            // trailing separator
      {"..\\other\\X.PTR", root_ + "/work/../other/X.PTR"},         // ".." as on the host
      {root_ + "\\WORK\\form.fex", root_ + "/work/form.fex"},        // absolute host path
      {"D:\\LIST.PTR", root_ + "/other/LIST.PTR"},                   // mapped drive
      {"d:list.ptr", root_ + "/other/list.ptr"},                     // drive, either case
      {"D:", root_ + "/other"},
      {"", root_ + "/work"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos.host_path(c.dos_name), c.host) << c.dos_name;
}

TEST_F(DosFsTest, UnmappedDrivesAndNulBytesNameNothing) {
  DosFs dos(root_ + "/work");
  EXPECT_EQ(dos.host_path("C:\\FORM.FEX"), std::nullopt);
  EXPECT_FALSE(dos.exists("C:\\FORM.FEX"));
  EXPECT_EQ(dos.open("C:\\NEW.TXT", "w"), nullptr);
  // The explicit length of 14 keeps the NUL and the five characters after it; without it the
  // string would end at "form.fex", a file that exists.
  EXPECT_EQ(dos.host_path(std::string("form.fex\0/../x", 14)), std::nullopt);
}

TEST_F(DosFsTest, ExactMatchWinsOverOtherCases) {
  // Both spellings now exist. "Form.Fex" equals neither, and FORM.FEX is chosen because "O" (4Fh)
  // sorts before "o" (6Fh).
  touch("/work/FORM.FEX");
  DosFs dos(root_ + "/work");
  EXPECT_EQ(dos.host_path("FORM.FEX"), root_ + "/work/FORM.FEX");
  EXPECT_EQ(dos.host_path("form.fex"), root_ + "/work/form.fex");
  // Neither exact: the first in byte order, every time.
  EXPECT_EQ(dos.host_path("Form.Fex"), root_ + "/work/FORM.FEX");
}

TEST_F(DosFsTest, FileOperationsUseTheMappedNames) {
  DosFs dos(root_ + "/work");
  EXPECT_TRUE(dos.exists("FORMS\\invoice.FE"));
  EXPECT_FALSE(dos.exists("FORMS\\MISSING.FE"));

  std::FILE* f = dos.open("Forms\\Copy.FE", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("data", f);
  std::fclose(f);
  EXPECT_EQ(read(root_ + "/work/Forms/Copy.FE"), "data");

  // The source is matched to the existing Copy.FE, while the target matches nothing and so keeps
  // the case given.
  EXPECT_TRUE(dos.rename("FORMS\\COPY.FE", "FORMS\\Moved.FE"));
  EXPECT_EQ(read(root_ + "/work/Forms/Moved.FE"), "data");
  EXPECT_TRUE(dos.remove("forms\\moved.fe"));
  EXPECT_FALSE(fs::exists(root_ + "/work/Forms/Moved.FE"));
  EXPECT_FALSE(dos.remove("forms\\moved.fe"));
  EXPECT_FALSE(dos.rename("NOPE.FE", "OTHER.FE"));
}

// Reading opens only regular files: a FIFO without a writer would block the
// program for good, a directory or a device is no file of the program's.
TEST_F(DosFsTest, ReadingTakesOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo((root_ + "/work/DEFAULT.PTR").c_str(), 0600), 0);
  DosFs dos(root_ + "/work");
  // The open runs on another thread so that a blocked call shows up as a timeout instead of
  // hanging the test here.
  auto opened = std::async(std::launch::async, [&] { return dos.open("DEFAULT.PTR", "rb"); });
  if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "opening a FIFO for reading blocks";
    // A writer lets the blocked open go on, so the test ends.
    const int writer = ::open((root_ + "/work/DEFAULT.PTR").c_str(), O_WRONLY | O_NONBLOCK);
    // A non-blocking open of a FIFO for writing fails when no reader is there, hence the check.
    if (writer >= 0) ::close(writer);
  }
  // get waits for the thread to finish, so it has to follow the step that releases a blocked open.
  std::FILE* fifo = opened.get();
  EXPECT_EQ(fifo, nullptr);
  if (fifo) std::fclose(fifo);
  EXPECT_EQ(dos.open("forms", "r"), nullptr);         // a directory
  EXPECT_EQ(dos.open("/dev/null", "rb"), nullptr);    // a device
  std::FILE* f = dos.open("FORM.FEX", "r");           // a regular file reads as before
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
}

TEST_F(DosFsTest, WorkingDirectoryIsItsOwn) {
  const std::string before = fs::current_path().string();
  DosFs dos(root_ + "/work");
  // The directory is stored as given apart from its trailing slash: "forms" is not matched to
  // Forms, so "X" is joined to the lower-case path.
  dos.set_working_dir(root_ + "/work/forms/");
  EXPECT_EQ(dos.working_dir(), root_ + "/work/forms");
  EXPECT_EQ(dos.host_path("X"), root_ + "/work/forms/X");
  EXPECT_EQ(fs::current_path().string(), before);
}

TEST(DosFsPaths, RootAndEmptyWorkingDirectories) {
  DosFs at_root("/");
  EXPECT_EQ(at_root.host_path("NO_SUCH_DIR_QV\\A"), "/NO_SUCH_DIR_QV/A");
  // A lone separator leaves no components, so the path stays at the root.
  EXPECT_EQ(at_root.host_path("\\"), "/");
  DosFs here("");
  EXPECT_EQ(here.working_dir(), ".");
  EXPECT_EQ(here.host_path("NO_SUCH_FILE_QV.FE"), "./NO_SUCH_FILE_QV.FE");  // stays relative
}

}  // namespace
