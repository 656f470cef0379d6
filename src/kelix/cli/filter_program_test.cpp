// The built programs end to end: qvform kelix makes the demo invoice's form
// file, kelix --filter formats a job onto it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kelix/engine/engine.h"
#include "kelix/formfile/form_file.h"

namespace kelix {
namespace {

namespace fs = std::filesystem;

std::string crlf(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class FilterProgram : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelix_program_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // A copy of the demo forms of its own: tests run side by side, and the
    // record manager lets one program at a time open a file for writing.
    demo_ = dir_ / "demo";
    fs::create_directories(demo_);
    for (const auto& entry : fs::directory_iterator(DEMO_DIR)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".FEL" || ext == ".FEC" || ext == ".UPD" || ext == ".PTR" || ext == ".DRV")) {
        fs::copy_file(entry.path(), demo_ / entry.path().filename());
      }
    }
    form_ = (dir_ / "INVOICE.kxf").string();
    ASSERT_EQ(sh("'" QVFORM_PROGRAM "' kelix INVOICE '" + demo_.string() + "' '" + form_ + "'"), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int sh(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }
  std::string read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // kelix with `args`, the job file on standard input; its exit status.
  int kelix(const std::string& args, const std::string& job) {
    return sh("'" KELIX_PROGRAM "' " + args + " < '" + path(job) + "' > '" + path("out") + "' 2> '" + path("err") + "'");
  }

  fs::path dir_;
  fs::path demo_;
  std::string form_;
};

// The demo printer's reset, normal line spacing and normal pitch.
const std::string kStart = "\x1b@\x1b" "2\x1bP\x12";

TEST_F(FilterProgram, PutsTheJobsLinesIntoTheInvoice) {
  write("job", "90/12/31\nINV-1001\nC-42\n");
  ASSERT_EQ(kelix("--filter '" + form_ + "'", "job"), 0) << read("err");
  // Date, invoice number and customer number at line 5, 6, 7, position 62;
  // the job ends on line 11, so the continuous form is fed to its line 67.
  EXPECT_EQ(read("out"), kStart + crlf(4) + sp(61) + "12/31/90" + crlf(1) + sp(61) + "INV-1001" + crlf(1) + sp(61) +
                             "C-42" + crlf(4) + sp(7) + crlf(56));
}

TEST_F(FilterProgram, CarriageReturnLinesGiveTheSameForm) {
  write("lf", "90/12/31\nINV-1001\nC-42\n");
  write("crlf", "90/12/31\r\nINV-1001\r\nC-42\r\n");
  ASSERT_EQ(kelix("--filter '" + form_ + "'", "lf"), 0) << read("err");
  const std::string by_lf = read("out");
  ASSERT_EQ(kelix("--newline=cr --filter '" + form_ + "'", "crlf"), 0) << read("err");
  EXPECT_EQ(read("out"), by_lf);
}

TEST_F(FilterProgram, GivesTheBytesOfTheEngine) {
  std::string job;
  for (int copy = 0; copy < 2; ++copy) {
    for (int field = 0; field < 56; ++field) job += "value " + std::to_string(copy) + "." + std::to_string(field) + "\n";
  }
  write("job", job);
  ASSERT_EQ(kelix("--filter '" + form_ + "'", "job"), 0) << read("err");

  FormFileResult file = load_form_file(form_);
  ASSERT_TRUE(file.form) << file.error;
  EngineState s;
  ASSERT_FALSE(load_form(s, std::move(*file.form)));
  for (char c : job) capture_char(s, static_cast<uint8_t>(c));
  end_job(s);
  EXPECT_EQ(read("out"), std::string(s.output.bytes.begin(), s.output.bytes.end()));
}

TEST_F(FilterProgram, ReportsAMissingFormFile) {
  write("job", "x\n");
  EXPECT_EQ(kelix("--filter '" + path("NONE.kxf") + "'", "job"), 1);
  EXPECT_EQ(read("err"), "kelix: " + path("NONE.kxf") + ": No such file or directory\n");
  EXPECT_EQ(read("out"), "");
}

TEST_F(FilterProgram, RefusesWrongArguments) {
  write("job", "");
  EXPECT_EQ(kelix("--filter", "job"), 2);
  EXPECT_EQ(read("err").substr(0, read("err").find('\n')), "kelix: --filter needs the form file to format onto");
}

TEST_F(FilterProgram, QvformRefusesAnUnknownForm) {
  EXPECT_EQ(sh("'" QVFORM_PROGRAM "' kelix NOSUCH '" + demo_.string() + "' '" + path("x.kxf") + "' 2> '" + path("err") + "'"), 1);
  EXPECT_EQ(read("err"), "qvform: there is no layout NOSUCH.FEL; nothing written\n");
  EXPECT_FALSE(fs::exists(path("x.kxf")));
}

}  // namespace
}  // namespace kelix
