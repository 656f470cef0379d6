#include "qvdb.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace {

using namespace platform::recman_test;
namespace op = platform::recman_op;

TEST(Qvdb, HexDumpShowsOffsetBytesAndText) {
  const unsigned char bytes[] = "DEFAULT\0\0\0\0\0Smith, J.\x01\xFF";
  std::ostringstream out;
  qvdb::hex_dump(bytes, 23, out);
  EXPECT_EQ(out.str(),
            "0000  44 45 46 41 55 4C 54 00  00 00 00 00 53 6D 69 74  DEFAULT.....Smit\n"
            "0010  68 2C 20 4A 2E 01 FF                              h, J...\n");
}

TEST(Qvdb, StatAndDumpUseTheRecordManager) {
  ScratchDir dir;
  platform::DosFs fs(dir.path);
  platform::RecordManager rm(fs);
  ASSERT_EQ(create_file(rm, "C.FE", make_definition(20, {{1, 4, kDup | kMod}, {5, 6, kDup | kMod | kAcs}})),
            0);
  Handle h(rm, 20);
  ASSERT_EQ(h.open("C.FE"), 0);
  for (const char* r : {"bbbbzz", "aaaayy"}) {
    h.set_record(r);
    ASSERT_EQ(h.call(op::kInsert), 0);
  }
  ASSERT_EQ(h.close(), 0);

  std::ostringstream stat;
  ASSERT_EQ(qvdb::stat_file(rm, "c.fe", stat), 0);
  EXPECT_EQ(stat.str(),
            "File: c.fe\nRecord length: 20\nPage size: 4096\nRecords: 2\nKeys: 2\n"
            "  key 0: position 1, length 4, flags 0003h (duplicates, modifiable)\n"
            "  key 1: position 5, length 6, flags 0023h (duplicates, modifiable, alternate sequence)\n"
            "Alternate sequence: UPPER   \n");
  std::ostringstream dump;
  ASSERT_EQ(qvdb::dump_file(rm, "C.FE", 0, dump), 0);
  EXPECT_EQ(dump.str(),
            "Record 1 (position 2)\n"
            "0000  61 61 61 61 79 79 00 00  00 00 00 00 00 00 00 00  aaaayy..........\n"
            "0010  00 00 00 00                                       ....\n"
            "Record 2 (position 1)\n"
            "0000  62 62 62 62 7A 7A 00 00  00 00 00 00 00 00 00 00  bbbbzz..........\n"
            "0010  00 00 00 00                                       ....\n");
  std::ostringstream none;
  EXPECT_EQ(qvdb::dump_file(rm, "C.FE", 5, none), platform::recman_status::kInvalidKeyNumber);
  EXPECT_EQ(qvdb::stat_file(rm, "MISSING.FE", none), platform::recman_status::kFileNotFound);
}

}  // namespace
