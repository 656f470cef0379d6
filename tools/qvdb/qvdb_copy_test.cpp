#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
  ASSERT_EQ(create_file(rm, name, make_definition(24, {{1, 4, kDup | kMod}, {5, 6, kDup | kMod | kAcs}})), 0);
  Handle h(rm, 24);
  ASSERT_EQ(h.open(name), 0);
  for (const char* r : {"bbbbzz", "aaaayy", "bbbbxx", "ccccww", "aaaavv"}) {
    h.set_record(r);
    ASSERT_EQ(h.call(op::kInsert), 0);
  }
  ASSERT_EQ(h.get(op::kGetEqual, 0, "cccc"), 0);
  ASSERT_EQ(h.call(op::kDelete), 0);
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
  ASSERT_EQ(qvdb::copy_file(from, to, "C.FE", problem, records), 0) << problem;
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
  ASSERT_EQ(h.get(op::kGetFirst, 1, ""), 0);
  EXPECT_EQ(h.text().substr(0, 6), "aaaavv");
}

TEST(QvdbCopy, AnEmptyFileIsCopiedEmpty) {
  ScratchDir from_dir, to_dir;
  platform::DosFs from_fs(from_dir.path), to_fs(to_dir.path);
  platform::RecordManager from(from_fs), to(to_fs);
  ASSERT_EQ(create_file(from, "E.FE", make_definition(10, {{1, 2, 0}})), 0);
  std::string problem;
  long records = -1;
  ASSERT_EQ(qvdb::copy_file(from, to, "E.FE", problem, records), 0) << problem;
  EXPECT_EQ(records, 0);
  qvdb::FileImage copy;
  ASSERT_EQ(qvdb::read_file_image(to, "E.FE", copy), 0);
  EXPECT_TRUE(copy.records.empty());
}

TEST(QvdbCopy, ADirectoryListsOnlyItsRecordManagerFiles) {
  ScratchDir dir;
  platform::DosFs fs(dir.path);
  platform::RecordManager rm(fs);
  make_used_file(rm, "form.fex");
  make_used_file(rm, "A.FEL");
  {
    std::FILE* text = std::fopen(dir.file("LOGO.TXT").c_str(), "w");
    ASSERT_NE(text, nullptr);
    std::fputs("not a database\n", text);
    std::fclose(text);
  }
  std::filesystem::create_directory(dir.file("SUB"));
  EXPECT_EQ(qvdb::record_manager_files(rm, dir.path), (std::vector<std::string>{"A.FEL", "FORM.FEX"}));
}

TEST(QvdbCopy, AFileThatCannotBeReadIsReportedAndTheOthersStillCopied) {
  ScratchDir from_dir, to_dir;
  platform::DosFs from_fs(from_dir.path), to_fs(to_dir.path);
  platform::RecordManager from(from_fs), to(to_fs);
  make_used_file(from, "A.FEL");
  std::ostringstream out, err;
  EXPECT_EQ(qvdb::copy_files(from, to, {"MISSING.FEL", "A.FEL"}, false, out, err), 1);
  EXPECT_NE(err.str().find("MISSING.FEL"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("A.FEL: 4 records"), std::string::npos) << out.str();
  std::ostringstream quiet_out, quiet_err;
  EXPECT_EQ(qvdb::copy_files(from, to, {"MISSING.FEL", "A.FEL"}, true, quiet_out, quiet_err), 0);
  EXPECT_EQ(quiet_err.str(), "");
}

}  // namespace
