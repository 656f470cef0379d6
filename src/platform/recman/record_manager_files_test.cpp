// The record manager facing files it did not expect: foreign or damaged
// files, read-only files, files another program holds, a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "platform/recman/full_disk_vfs.h"
#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

constexpr uint16_t kLen = 200;

class RecordManagerFilesTest : public ::testing::Test {
 protected:
  RecordManagerFilesTest() : fs(dir.path), rm(fs) {}

  // A database of `count` records; key 0 is the record number.
  void make(const std::string& name, int count) {
    ASSERT_EQ(create_file(rm, name, make_definition(kLen, {{1, 8, kDup | kMod}})), st::kSuccess);
    Handle h(rm);
    ASSERT_EQ(h.open(name), st::kSuccess);
    for (int i = 0; i < count; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "%08d", i);
      h.set_record(std::string(key) + " filler filler filler filler filler filler");
      ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
    }
    ASSERT_EQ(h.close(), st::kSuccess);
  }
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  void sql(const std::string& name, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(name).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  ScratchDir dir;
  DosFs fs;
  RecordManager rm;
};

TEST_F(RecordManagerFilesTest, FilesThatAreNotOursAreRefused) {
  write_file("TEXT.DAT", "This is a letter, not a database.\n");
  write_file("EMPTY.DAT", "");
  write_file("HEADER.DAT", std::string("SQLite format 3\0", 16) + std::string(200, 'x'));
  sql("OTHER.DAT", "CREATE TABLE customers(name TEXT)");
  make("MARKED.DAT", 3);
  sql("MARKED.DAT", "UPDATE recman_file SET marker = 'someone else'");
  make("NODEF.DAT", 3);
  sql("NODEF.DAT", "UPDATE recman_file SET definition = x'00'");
  make("NOTABLE.DAT", 3);
  sql("NOTABLE.DAT", "DROP TABLE records");
  std::filesystem::create_directory(dir.file("DIR.DAT"));
  for (const char* name : {"TEXT.DAT", "EMPTY.DAT", "HEADER.DAT", "OTHER.DAT", "MARKED.DAT", "NODEF.DAT",
                           "NOTABLE.DAT", "DIR.DAT"}) {
    Handle h(rm);
    EXPECT_EQ(h.open(name), st::kNotARecordManagerFile) << name;
    EXPECT_EQ(h.call(op::kGetFirst), st::kFileNotOpen) << name;
  }
}

// Damage of every kind gives 30 at Open or 2 later, never a crash, and the
// file can be created again afterwards.
TEST_F(RecordManagerFilesTest, DamagedFilesGiveStatusesNotCrashes) {
  const std::pair<const char*, std::function<void(const std::string&)>> damages[] = {
      {"cut in half",
       [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
      {"cut to one page", [](const std::string& p) { std::filesystem::resize_file(p, 4096); }},
      {"cut mid-page", [](const std::string& p) { std::filesystem::resize_file(p, 4096 * 3 + 100); }},
      {"garbage pages",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         for (int page = 1; page < 12; page += 2) {
           f.seekp(page * 4096 + 37);
           f << std::string(3000, char(0xA5 + page));
         }
       }},
      {"header page zeroed",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(100);
         f << std::string(3996, '\0');
       }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    make("D.DAT", 200);
    damage(dir.file("D.DAT"));
    Handle h(rm);
    int16_t s = h.open("D.DAT");
    EXPECT_TRUE(s == st::kSuccess || s == st::kNotARecordManagerFile || s == st::kIoError) << s;
    if (s == st::kSuccess) {
      const std::set<int16_t> allowed{st::kSuccess, st::kEndOfFile, st::kIoError, st::kKeyNotFound};
      int16_t r = h.call(op::kGetFirst);
      for (int i = 0; i < 300 && r == st::kSuccess; ++i) r = h.call(op::kGetNext);
      EXPECT_TRUE(allowed.count(r)) << r;
      for (r = st::kSuccess; r == st::kSuccess;) r = h.call(op::kStepNext);
      EXPECT_TRUE(allowed.count(r)) << r;
      EXPECT_TRUE(allowed.count(h.get(op::kGetEqual, 0, "00000150"))) << r;
      h.set_record("99999999");
      r = h.call(op::kInsert);
      EXPECT_TRUE(r == st::kSuccess || r == st::kIoError) << r;
      EXPECT_EQ(h.close(), st::kSuccess);
    }
  }
}

std::vector<std::string> names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files) out.push_back(name);
  return out;
}

// The read-only attribute is a permission bit: a file or directory without
// write permission for anyone is read-only for every user, the superuser
// too, so these cases show the same whoever runs them.
struct ReadOnlyPlace {
  const char* name;
  mode_t file_mode, dir_mode;
  int16_t open_mode;
};
const ReadOnlyPlace kReadOnlyPlaces[] = {
    {"FileWithoutWritePermission", 0444, 0755, -1},
    {"DirectoryWithoutWritePermission", 0644, 0555, -1},
    {"TreeWithoutWritePermission", 0444, 0555, -1},
    {"WritableFileOpenedToRead", 0644, 0755, -2},
};

void PrintTo(const ReadOnlyPlace& p, std::ostream* os) { *os << p.name; }

class ReadOnlyPlaces : public RecordManagerFilesTest, public ::testing::WithParamInterface<ReadOnlyPlace> {};

TEST_P(ReadOnlyPlaces, OpenReadAndRefuseWritesWithoutAddingAnything) {
  const ReadOnlyPlace& p = GetParam();
  std::filesystem::create_directory(dir.file("ro"));
  make("ro/R.DAT", 3);
  ::chmod(dir.file("ro/R.DAT").c_str(), p.file_mode);
  ::chmod(dir.file("ro").c_str(), p.dir_mode);
  const auto before = directory_contents(dir.file("ro"));

  Handle h(rm);
  ASSERT_EQ(h.open("ro/R.DAT", p.open_mode), st::kSuccess);
  int seen = 0;
  for (int16_t s = h.call(op::kGetFirst); s == st::kSuccess; s = h.call(op::kGetNext)) ++seen;
  EXPECT_EQ(seen, 3);
  // A file that others may write is read through SQLite's log and index,
  // which go again at close; one that nobody may write is read alone.
  if (p.open_mode != -2) {
    EXPECT_EQ(names(directory_contents(dir.file("ro"))), names(before)) << "nothing beside it while open";
  }
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  EXPECT_EQ(h.call(op::kUpdate), st::kAccessDenied);
  EXPECT_EQ(h.call(op::kDelete), st::kAccessDenied);
  h.set_record("00000009");
  EXPECT_EQ(h.call(op::kInsert), st::kAccessDenied);
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(h.data, 6), 3u);
  // Other readers share it.
  RecordManager second(fs);
  Handle reader(second);
  EXPECT_EQ(reader.open("ro/R.DAT", -2), st::kSuccess);
  ASSERT_EQ(reader.close(), st::kSuccess);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_TRUE(directory_contents(dir.file("ro")) == before) << "no byte changed, no file added";
  if (p.open_mode != -2) {
    EXPECT_EQ(create_file(rm, "ro/R.DAT", make_definition(kLen, {{1, 8, 0}})), st::kAccessDenied);
  }
  ::chmod(dir.file("ro").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyPlaces, ::testing::ValuesIn(kReadOnlyPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// A file others may write but this user may not (write permission for its
// group only) is read, not written, and nothing is added beside it.
TEST_F(RecordManagerFilesTest, AFileThisUserMayNotWriteIsOnlyRead) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "run as the superuser, who may write any file with a write permission bit: "
                    "a file only others may write cannot be shown";
  make("THEIRS.DAT", 2);
  ::chmod(dir.file("THEIRS.DAT").c_str(), 0464);
  const auto before = directory_contents(dir.path);
  Handle h(rm);
  ASSERT_EQ(h.open("THEIRS.DAT"), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  EXPECT_EQ(h.call(op::kDelete), st::kAccessDenied);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_TRUE(directory_contents(dir.path) == before);
}

// Files made before sequences were counted per key hold them counted per
// group: they keep their order, and new records go to the end of theirs.
TEST_F(RecordManagerFilesTest, FilesNumberedPerGroupKeepTheirOrder) {
  ASSERT_EQ(create_file(rm, "OLD.DAT", make_definition(kLen, {{1, 1, kDup | kMod}})), st::kSuccess);
  Handle h(rm);
  ASSERT_EQ(h.open("OLD.DAT"), st::kSuccess);
  for (const char* r : {"a1", "b1", "b2", "a2", "b3"}) {
    h.set_record(r);
    ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  }
  ASSERT_EQ(h.close(), st::kSuccess);
  // Numbered as they were then, 1, 2, ... in each group.
  sql("OLD.DAT", "UPDATE records SET s0 = CAST(substr(CAST(substr(data, 1, 2) AS TEXT), 2) AS INTEGER)");
  sql("OLD.DAT", "PRAGMA user_version = 0");
  ASSERT_EQ(h.open("OLD.DAT"), st::kSuccess);
  h.set_record("a3");
  ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  ASSERT_EQ(h.get(op::kGetEqual, 0, "b"), st::kSuccess);
  h.set_record("a4");  // b1 moves to the end of group a
  ASSERT_EQ(h.call(op::kUpdate), st::kSuccess);
  std::vector<std::string> seen;
  for (int16_t s = h.call(op::kGetFirst); s == st::kSuccess; s = h.call(op::kGetNext))
    seen.push_back(std::string(reinterpret_cast<const char*>(h.data.data()), 2));
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2", "a3", "a4", "b2", "b3"}));
}

// A writer killed while it had the file open leaves its log beside it: a
// reader sees what the log holds and changes nothing.
TEST_F(RecordManagerFilesTest, AReaderSeesTheLogAKilledWriterLeftAndChangesNothing) {
  make("LOG.DAT", 2);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordManager child_rm(fs);
    Handle h(child_rm);
    if (h.open("LOG.DAT") != st::kSuccess) ::_exit(1);
    h.set_record("00000100");
    if (h.call(op::kInsert) != st::kSuccess) ::_exit(2);
    ::_exit(0);  // killed, as it were: nothing closed
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  ASSERT_TRUE(std::filesystem::exists(dir.file("LOG.DAT-wal")));
  const auto before = directory_contents(dir.path);

  Handle h(rm);
  ASSERT_EQ(h.open("LOG.DAT", -2), st::kSuccess);
  EXPECT_EQ(h.get(op::kGetEqual, 0, "00000100"), st::kSuccess);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_TRUE(directory_contents(dir.path) == before) << "no byte changed, no file added";

  // Without the log's index SQLite has to make one: it goes again.
  std::filesystem::remove(dir.file("LOG.DAT-shm"));
  ASSERT_EQ(h.open("LOG.DAT", -2), st::kSuccess);
  EXPECT_EQ(h.get(op::kGetEqual, 0, "00000100"), st::kSuccess);
  ASSERT_EQ(h.close(), st::kSuccess);
  auto after = directory_contents(dir.path);
  EXPECT_EQ(after["LOG.DAT"], before.at("LOG.DAT"));
  EXPECT_EQ(after["LOG.DAT-wal"], before.at("LOG.DAT-wal"));
  EXPECT_EQ(names(after), (std::vector<std::string>{"LOG.DAT", "LOG.DAT-wal"}));

  // The next writer takes the log in.
  ASSERT_EQ(h.open("LOG.DAT"), st::kSuccess);
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(h.data, 6), 3u);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_EQ(names(directory_contents(dir.path)), (std::vector<std::string>{"LOG.DAT"}));
}

TEST_F(RecordManagerFilesTest, WhatAKilledCreateLeftGoesAtTheNextCreateOrOpen) {
  auto debris = [&](const std::string& name) {
    write_file(name + "-qvnew", std::string("SQLite format 3\0", 16) + std::string(5000, 'x'));
    write_file(name + "-qvnew-wal", std::string(9000, 'w'));
    write_file(name + "-qvnew-shm", std::string(100, 's'));
  };
  make("OLD.DAT", 3);
  debris("OLD.DAT");
  // Reading changes nothing beside the file; the next writer clears it.
  Handle h(rm);
  ASSERT_EQ(h.open("OLD.DAT", -2), st::kSuccess);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_TRUE(std::filesystem::exists(dir.file("OLD.DAT-qvnew")));
  ASSERT_EQ(h.open("OLD.DAT"), st::kSuccess);
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(h.data, 6), 3u);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_EQ(names(directory_contents(dir.path)), (std::vector<std::string>{"OLD.DAT"}));

  // A log left beside a name whose file is gone is no part of a new file.
  make("LOST.DAT", 3);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordManager child_rm(fs);
    Handle w(child_rm);
    if (w.open("LOST.DAT") != st::kSuccess) ::_exit(1);
    w.set_record("00000100");
    ::_exit(w.call(op::kInsert) == st::kSuccess ? 0 : 2);  // killed, as it were
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(std::filesystem::exists(dir.file("LOST.DAT-wal")));
  std::filesystem::remove(dir.file("LOST.DAT"));
  ASSERT_EQ(create_file(rm, "LOST.DAT", make_definition(kLen, {{1, 8, kDup | kMod}})), st::kSuccess);
  ASSERT_EQ(h.open("LOST.DAT"), st::kSuccess);
  EXPECT_EQ(h.call(op::kGetFirst), st::kEndOfFile);
  ASSERT_EQ(h.close(), st::kSuccess);
  std::filesystem::remove(dir.file("LOST.DAT"));

  // Create over the debris, replacing a file or making a new one.
  for (const char* name : {"OLD.DAT", "NEW.DAT"}) {
    SCOPED_TRACE(name);
    debris(name);
    ASSERT_EQ(create_file(rm, name, make_definition(kLen, {{1, 8, kDup | kMod}})), st::kSuccess);
    ASSERT_EQ(h.open(name), st::kSuccess);
    EXPECT_EQ(h.call(op::kGetFirst), st::kEndOfFile);
    h.set_record("00000001");
    EXPECT_EQ(h.call(op::kInsert), st::kSuccess);
    ASSERT_EQ(h.close(), st::kSuccess);
  }
  EXPECT_EQ(names(directory_contents(dir.path)), (std::vector<std::string>{"NEW.DAT", "OLD.DAT"}));
}

TEST_F(RecordManagerFilesTest, AFileOpenAnywhereIsNeverReplacedButSharedForUse) {
  make("HELD.DAT", 1);
  Handle mine(rm);
  ASSERT_EQ(mine.open("HELD.DAT"), st::kSuccess);
  // A second program (another record manager) opens it too, but may not
  // replace it while it is open here...
  RecordManager second(fs);
  Handle theirs(second);
  EXPECT_EQ(theirs.open("HELD.DAT"), st::kSuccess);
  ASSERT_EQ(theirs.close(), st::kSuccess);
  EXPECT_EQ(create_file(second, "HELD.DAT", make_definition(kLen, {{1, 8, 0}})), st::kFileLocked);
  // ...nor while this program has it open through another position block.
  Handle again(rm);
  EXPECT_EQ(again.open("HELD.DAT"), st::kSuccess);
  ASSERT_EQ(mine.close(), st::kSuccess);
  EXPECT_EQ(create_file(second, "HELD.DAT", make_definition(kLen, {{1, 8, 0}})), st::kFileLocked);
  ASSERT_EQ(again.close(), st::kSuccess);
  EXPECT_EQ(create_file(second, "HELD.DAT", make_definition(kLen, {{1, 8, 0}})), st::kSuccess);
  EXPECT_EQ(theirs.open("HELD.DAT"), st::kSuccess);

  // Any process holding the advisory lock counts.
  make("OTHER.DAT", 1);
  int fd = ::open(dir.file("OTHER.DAT").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(mine.open("OTHER.DAT"), st::kFileLocked);
  ::close(fd);
  EXPECT_EQ(mine.open("OTHER.DAT"), st::kSuccess);
}

TEST_F(RecordManagerFilesTest, RemovingADatabaseTakesItsSideFilesAndNeverAnOpenOne) {
  make("GONE.DAT", 3);
  Handle h(rm);
  ASSERT_EQ(h.open("gone.dat"), st::kSuccess);
  EXPECT_EQ(rm.remove("GONE.DAT"), st::kFileLocked) << "open in this program";
  ASSERT_EQ(h.close(), st::kSuccess);
  RecordManager second(fs);
  Handle theirs(second);
  ASSERT_EQ(theirs.open("GONE.DAT"), st::kSuccess);
  EXPECT_EQ(rm.remove("GONE.DAT"), st::kFileLocked) << "held by another program";
  ASSERT_EQ(theirs.close(), st::kSuccess);

  // What a program killed while it wrote would leave beside the file.
  for (const char* side : {"-wal", "-shm", "-journal"}) write_file(std::string("GONE.DAT") + side, "x");
  EXPECT_EQ(rm.remove("gone.dat"), st::kSuccess);
  for (const char* file : {"GONE.DAT", "GONE.DAT-wal", "GONE.DAT-shm", "GONE.DAT-journal"})
    EXPECT_FALSE(std::filesystem::exists(dir.file(file))) << file;
  EXPECT_EQ(rm.remove("GONE.DAT"), st::kFileNotFound);
}

TEST_F(RecordManagerFilesTest, AFullDiskGivesStatus18AndKeepsWhatWasWritten) {
  make("FULL.DAT", 10);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child stands for a nearly full disk: no file may grow past 256 KB.
    FullDiskVfs::install(256 * 1024);
    RecordManager child_rm(fs);
    Handle h(child_rm);
    if (h.open("FULL.DAT") != st::kSuccess) ::_exit(100);
    int16_t s = st::kSuccess;
    for (int i = 0; i < 100000 && s == st::kSuccess; ++i) {
      h.set_record("1" + std::to_string(i));
      s = h.call(op::kInsert);
    }
    ::_exit(s);
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), st::kDiskFull);
  Handle h(rm);
  ASSERT_EQ(h.open("FULL.DAT"), st::kSuccess);
  ASSERT_EQ(h.get(op::kGetEqual, 0, "00000009"), st::kSuccess);
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  EXPECT_GT(dword_of(h.data, 6), 10u);
}

}  // namespace
}  // namespace platform
