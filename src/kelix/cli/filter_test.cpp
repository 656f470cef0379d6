// kelix --filter in the process: a job through pipes and files, and the
// failures it reports.
#include "kelix/cli/filter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kelix/engine/fixture_forms.h"
#include "records/kelix_form_file.h"

namespace kelix {
namespace {

namespace fs = std::filesystem;

// Works in a directory named after the process id, so test programs running side by side keep
// apart. It is made and removed around each test, which lets the tests reuse names such as "job"
// and "FORM.kxf".
class Filter : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelix_filter_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string form_file(std::initializer_list<fixture::Blank> blanks) {
    EngineForm f = fixture::engine_form(blanks);
    // Leaves out the last entry, the end record that closes the engine's list; the list must
    // therefore not be empty.
    std::vector<records::BlankRecord> b(f.blanks.begin(), f.blanks.end() - 1);
    const auto bytes = records::encode_kelix_form_file(f.form, f.settings, b);
    return write("FORM.kxf", std::string(bytes.begin(), bytes.end()));
  }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Opens and closes both descriptors itself, since run_filter leaves them open. The output file
  // is truncated first, so it holds this run's bytes alone.
  FilterResult run(const std::string& form, const std::string& job, const std::string& out_path) {
    const int in = ::open(write("job", job).c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FilterResult r = run_filter(form, NewlineMode::any, in, out);
    ::close(in);
    ::close(out);
    return r;
  }

  fs::path dir_;
};

TEST_F(Filter, FormatsTheJobAndEndsItsForm) {
  const std::string out = (dir_ / "out").string();
  const FilterResult r = run(form_file({{3, 10, 5}, {5, 20, 6, 'N'}}), "AB\n42\nCD", out);
  ASSERT_TRUE(r.ok) << r.error;
  // After the start sequences, row 3 column 10 takes two line ends and nine spaces. The N blank at
  // column 20 is six wide, so "42" follows 19 spaces of positioning and 4 of padding. "CD" has no
  // line end; the end of the job prints it and feeds the form.
  EXPECT_EQ(read(out), "R0S6P1\r\n\r\n         AB\r\n\r\n                       42\r\n\f\r\n\r\n         CD\r\n\f");
}

TEST_F(Filter, LongJobPassesThroughThePipeWhole) {
  // Larger than a pipe holds, so the writer waits for the reader.
  std::string job;
  for (int i = 0; i < 20000; ++i) job += "ABCDE\n";
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int in = ::open(write("job", job).c_str(), O_RDONLY);
  std::string received;
  // The filter writes from the test's own thread, so the pipe has to be emptied from another one.
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) received.append(buf, static_cast<std::size_t>(n));
  });
  const FilterResult r = run_filter(form_file({{1, 1, 5}}), NewlineMode::any, in, pipe_fds[1]);
  ::close(pipe_fds[1]);
  // The reader stops only when the write end is closed, so joining before that close would wait
  // forever.
  reader.join();
  ::close(pipe_fds[0]);
  ::close(in);
  ASSERT_TRUE(r.ok) << r.error;
  // Six bytes of start sequences, then for each form five characters and CR LF FF. The last
  // newline has already ended its form, so the end of the job adds nothing.
  EXPECT_EQ(received.size(), 6 + 20000 * 8u);
}

TEST_F(Filter, RefusedFormFileSaysWhy) {
  const std::string bad = write("BAD.kxf", "hello");
  EXPECT_EQ(run(bad, "AB\n", (dir_ / "out").string()).error, bad + ": it is 5 bytes long, too short for a kelix form file");
}

TEST_F(Filter, FormWithoutPrintedBlanksIsRefused) {
  // The only blank has print flag N, so start_capture refuses the form before the job is read.
  const std::string form = form_file({{1, 1, 5, 'L', 'N'}});
  EXPECT_EQ(run(form, "AB\n", (dir_ / "out").string()).error, form + ": The form has no printed blanks to capture into.");
}

TEST_F(Filter, WriteFailureIsReported) {
  const int in = ::open(write("job", "AB\n").c_str(), O_RDONLY);
  // This Linux device fails every write with ENOSPC, which gives a write error without filling a
  // disk.
  const int out = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(out, 0);
  const FilterResult r = run_filter(form_file({{1, 1, 5}}), NewlineMode::any, in, out);
  ::close(in);
  ::close(out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cannot write the formatted job: No space left on device");
}

}  // namespace
}  // namespace kelix
