/*
 * Tests the copy both by calling its functions and by running the program through the shell. The
 * direct tests give source and destination a scratch directory and a RecordManager each, mostly
 * fill the source with make_used_file, and compare what arrives. The tests using run_qvdb check
 * exit status and output as a user would see them; the round trip needs a PostgreSQL server, which
 * its fixture provides.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "copy.h"
#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace {

using namespace platform::recman_test;
namespace op = platform::recman_op;

// A file with a gap where a record was erased, duplicates whose order is not
// their key order, a key changed after storing, and the alternate sequence.
void make_used_file(platform::RecordManager& rm, const std::string& name) {
  // Key positions count from 1: key 0 covers the first four bytes of the 24, key 1 the six after
  // them.
  ASSERT_EQ(create_file(rm, name, make_definition(24, {{1, 4, kDup | kMod}, {5, 6, kDup | kMod | kAcs}})), 0);
  Handle h(rm, 24);
  ASSERT_EQ(h.open(name), 0);
  for (const char* r : {"bbbbzz", "aaaayy", "bbbbxx", "ccccww", "aaaavv"}) {
    h.set_record(r);
    ASSERT_EQ(h.call(op::kInsert), 0);
  }
  // Get Equal makes the record current and Delete then acts on it. Five records stored less this
  // one leave the four that the tests count.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "cccc"), 0);
  ASSERT_EQ(h.call(op::kDelete), 0);
  // Of the two bbbb records this finds bbbbzz, which was also the first one stored. The change
  // below therefore shows up in records[0] of an image.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "bbbb"), 0);
  h.data[20] = 0xFF;  // bytes past every key change too
  h.data[23] = 0x01;
  ASSERT_EQ(h.call(op::kUpdate), 0);
  ASSERT_EQ(h.close(), 0);
}

TEST(QvdbCopy, AFileArrivesWithItsDefinitionAndEveryRecordInPositionOrder) {
  ScratchDir from_dir, to_dir;
  platform::DosFs from_fs(from_dir.path), to_fs(to_dir.path);
  platform::RecordManager from(from_fs), to(to_fs);
  make_used_file(from, "C.FE");
  std::string problem;
  long records = 0;
  ASSERT_EQ(qvdb::copy_file(from, to, "C.FE", false, problem, records), 0) << problem;
  EXPECT_EQ(records, 4);

  qvdb::FileImage source, copy;
  ASSERT_EQ(qvdb::read_file_image(from, "C.FE", source), 0);
  ASSERT_EQ(qvdb::read_file_image(to, "C.FE", copy), 0);
  EXPECT_EQ(copy.definition, source.definition);
  EXPECT_EQ(copy.records, source.records);
  ASSERT_EQ(copy.records.size(), 4u);
  EXPECT_EQ(copy.records[0][20], 0xFF);
  // The copy is an ordinary file: its alternate key answers as the original's.
  Handle h(to, 24);
  ASSERT_EQ(h.open("C.FE"), 0);
  // On the alternate key the records left are vv, xx, yy and zz, so aaaavv comes first although it
  // was stored last. Key order is thus seen to differ from position order, and the index to work
  // in the copy.
  ASSERT_EQ(h.get(op::kGetFirst, 1, ""), 0);
  EXPECT_EQ(h.text().substr(0, 6), "aaaavv");
}

TEST(QvdbCopy, AFileAlreadyAtTheDestinationIsKeptUnlessReplacing) {
  ScratchDir from_dir, to_dir;
  platform::DosFs from_fs(from_dir.path), to_fs(to_dir.path);
  platform::RecordManager from(from_fs), to(to_fs);
  make_used_file(from, "C.FE");
  // This file has records of 10 bytes, the source 24, so the first byte of the definition tells
  // which of the two is there.
  ASSERT_EQ(create_file(to, "C.FE", make_definition(10, {{1, 2, 0}})), 0);
  std::string problem;
  long records = 0;
  EXPECT_EQ(qvdb::copy_file(from, to, "C.FE", false, problem, records), qvdb::kFileExists);
  EXPECT_NE(problem.find("--replace"), std::string::npos) << problem;
  qvdb::FileImage kept;
  ASSERT_EQ(qvdb::read_file_image(to, "C.FE", kept), 0);
  EXPECT_EQ(kept.definition[0], 10) << "the file there is untouched";

  // The same call with replace set goes through, and the count is now the source's.
  ASSERT_EQ(qvdb::copy_file(from, to, "C.FE", true, problem, records), 0) << problem;
  EXPECT_EQ(records, 4);
}

TEST(QvdbCopy, AnEmptyFileIsCopiedEmpty) {
  ScratchDir from_dir, to_dir;
  platform::DosFs from_fs(from_dir.path), to_fs(to_dir.path);
  platform::RecordManager from(from_fs), to(to_fs);
  ASSERT_EQ(create_file(from, "E.FE", make_definition(10, {{1, 2, 0}})), 0);
  std::string problem;
  // Starting from -1 shows that copy_file itself set the 0.
  long records = -1;
  ASSERT_EQ(qvdb::copy_file(from, to, "E.FE", false, problem, records), 0) << problem;
  EXPECT_EQ(records, 0);
  qvdb::FileImage copy;
  ASSERT_EQ(qvdb::read_file_image(to, "E.FE", copy), 0);
  EXPECT_TRUE(copy.records.empty());
}

TEST(QvdbCopy, ADirectoryListsOnlyItsRecordManagerFiles) {
  ScratchDir dir;
  platform::DosFs fs(dir.path);
  platform::RecordManager rm(fs);
  // Made in small letters and expected in capitals; A.FEL, made second, is expected first because
  // the list is sorted.
  make_used_file(rm, "form.fex");
  make_used_file(rm, "A.FEL");
  {
    std::FILE* text = std::fopen(dir.file("LOGO.TXT").c_str(), "w");
    ASSERT_NE(text, nullptr);
    std::fputs("not a database\n", text);
    std::fclose(text);
  }
  // A directory is passed over before any attempt to open it.
  std::filesystem::create_directory(dir.file("SUB"));
  EXPECT_EQ(qvdb::record_manager_files(rm, dir.path), (std::vector<std::string>{"A.FEL", "FORM.FEX"}));
}

TEST(QvdbCopy, AFileThatCannotBeReadIsReportedAndTheOthersStillCopied) {
  ScratchDir from_dir, to_dir;
  platform::DosFs from_fs(from_dir.path), to_fs(to_dir.path);
  platform::RecordManager from(from_fs), to(to_fs);
  make_used_file(from, "A.FEL");
  std::ostringstream out, err;
  // The missing file stands first, so A.FEL arriving proves that the loop went on after a failure.
  EXPECT_EQ(qvdb::copy_files(from, to, {"MISSING.FEL", "A.FEL"}, false, out, err), 1);
  EXPECT_NE(err.str().find("MISSING.FEL"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("A.FEL: 4 records"), std::string::npos) << out.str();
}

}  // namespace

namespace {

// `qvdb ARGS`: its exit status, with its output kept for the failure message.
int run_qvdb(const std::string& args, std::string& output) {
  // Error output is joined to standard output, so the tests find messages from both in one string.
  const std::string command = "'" QVDB_PROGRAM "' " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  // The text is added to what output already holds, so a string used for two runs keeps both.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  const int w = ::pclose(p);
  // -1 also covers a program ended by a signal; no normal exit status is negative.
  return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
}

std::string shell_word(const std::string& word) {
  std::string out = "'";
  // Inside single quotes the shell takes everything literally except the quote itself, which has
  // to close the string, stand escaped and open it again: it's becomes 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class QvdbCopyToTheServer : public ::testing::Test {
 protected:
  void SetUp() override { server.require(); }
  TestDatabase server{Backend::kPostgres};
};

TEST_F(QvdbCopyToTheServer, TheDemoGoesToTheServerAndBackWithByteEqualRecords) {
  ScratchDir back;
  std::string said;
  const std::string schema = "--schema=" + shell_word(server.choice.schema);
  ASSERT_EQ(run_qvdb("copy " + schema + " " + shell_word(QV_DEMO_DIR) + " " + shell_word(server.choice.url), said), 0) << said;
  EXPECT_NE(said.find("FORM.UPD: stays a file"), std::string::npos) << said;
  std::string again;
  // The same copy again without --replace must be refused. Its output goes into a string of its
  // own, so the message looked for can only come from this run.
  EXPECT_EQ(run_qvdb("copy " + schema + " " + shell_word(QV_DEMO_DIR) + " " + shell_word(server.choice.url), again), 1)
      << "what the server holds is not replaced unasked";
  EXPECT_NE(again.find("already there (give --replace"), std::string::npos) << again;
  // The way back writes to an empty scratch directory and needs no --replace.
  ASSERT_EQ(run_qvdb("copy " + schema + " " + shell_word(server.choice.url) + " " + shell_word(back.path), said), 0) << said;

  platform::DosFs demo_fs(QV_DEMO_DIR), back_fs(back.path);
  platform::RecordManager demo(demo_fs), copy(back_fs);
  std::vector<std::string> expected = qvdb::record_manager_files(demo, QV_DEMO_DIR);
  // The update file was held back on the way to the server, so it cannot come back.
  expected.erase(std::remove(expected.begin(), expected.end(), "FORM.UPD"), expected.end());
  // Without a lower limit an empty demo directory would pass: both lists would be equal and the
  // loop below would compare nothing.
  ASSERT_GE(expected.size(), 5u) << "the demo's layouts and help index";
  EXPECT_EQ(qvdb::record_manager_files(copy, back.path), expected);
  for (const std::string& name : expected) {
    qvdb::FileImage original, returned;
    ASSERT_EQ(qvdb::read_file_image(demo, name, original), 0) << name;
    ASSERT_EQ(qvdb::read_file_image(copy, name, returned), 0) << name;
    EXPECT_EQ(returned.definition, original.definition) << name;
    EXPECT_EQ(returned.records, original.records) << name;
  }
}

TEST(QvdbCopy, AnUnreachableServerIsSaidWithoutItsPassword) {
  ScratchDir dir;
  std::string said;
  // A host that begins with a slash is a socket directory to the PostgreSQL client library, so
  // this fails without any network.
  EXPECT_EQ(run_qvdb("copy " + shell_word(dir.path) + " 'postgresql://clerk:s3cret@/shop?host=/nonexistent'", said), 1);
  EXPECT_NE(said.find("cannot reach"), std::string::npos) << said;
  // The message names the server, and the password from the URL must not appear in it.
  EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
}

}  // namespace
