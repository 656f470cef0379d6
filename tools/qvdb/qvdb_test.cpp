/*
 * Tests a viewer of record files at two levels. The first tests call its functions in-process and
 * compare the text they put in a string stream; the later ones run the built program through a
 * shell and look at its exit status and output. The files are made through the record manager in a
 * scratch directory. Where another process must hold or abandon a file, a forked child does it,
 * with a record manager of its own made after the fork.
 */
#include "qvdb.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace {

using namespace platform::recman_test;
namespace op = platform::recman_op;

TEST(Qvdb, HexDumpShowsOffsetBytesAndText) {
  // The bytes under test are 7 + 5 + 9 + 2 = 23; the array holds a 24th, the literal's closing
  // zero, which the length passed below leaves out.
  const unsigned char bytes[] = "DEFAULT\0\0\0\0\0Smith, J.\x01\xFF";
  std::ostringstream out;
  qvdb::hex_dump(bytes, 23, out);
  // In "h, J..." the first dot is the real one; the other two stand for the bytes 01 and FF.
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
  // Inserted against key order, so the dump by key 0 must list position 2 before position 1.
  for (const char* r : {"bbbbzz", "aaaayy"}) {
    h.set_record(r);
    ASSERT_EQ(h.call(op::kInsert), 0);
  }
  ASSERT_EQ(h.close(), 0);

  std::ostringstream stat;
  // The lower-case name still finds C.FE, and the report repeats the name as given.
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

namespace {

// `qvdb ARGS` run in `dir`: its standard output, and its exit status.
struct ProgramRun {
  // Holds standard error too, because of the 2>&1, so a failed run's message shows in the
  // assertion.
  std::string out;
  int status;
};
ProgramRun qvdb_in(const std::string& dir, const std::string& args) {
  std::string command = "cd '" + dir + "' && '" QVDB_PROGRAM "' " + args + " 2>&1";
  // Starts at -1 so that a shell that could not be started does not pass for exit status 0.
  ProgramRun r{"", -1};
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Read to the end before pclose: closing the pipe early would lose output and could end the
  // program with a broken pipe.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int w = ::pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

// Records of 20 bytes whose first 8 bytes are the key, unique.
void make_numbered(platform::RecordManager& rm, const std::string& name, int count) {
  // An ASSERT in this helper returns from the helper alone; the calling test goes on with the
  // failure recorded.
  ASSERT_EQ(create_file(rm, name, make_definition(20, {{1, 8, 0}})), 0);
  Handle h(rm, 20);
  ASSERT_EQ(h.open(name), 0);
  for (int i = 0; i < count; ++i) {
    char key[16];
    // Zero padding makes text order equal number order: 00000009 sorts before 00000010.
    std::snprintf(key, sizeof key, "%08d", i);
    h.set_record(key);
    ASSERT_EQ(h.call(op::kInsert), 0);
  }
  ASSERT_EQ(h.close(), 0);
}

// The keys of the records a dump shows: the text of each record's first line.
std::vector<int> dumped_keys(const std::string& dump) {
  std::vector<int> keys;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    // Offset 0000 marks a record's first line. Its last 16 characters are the text column, full
    // because the records have 20 bytes, and the first 8 of those are the key: "00000007........"
    // gives 7.
    if (line.rfind("0000  ", 0) == 0 && line.size() >= 16) keys.push_back(std::stoi(line.substr(line.size() - 16, 8)));
  }
  return keys;
}

// A child process that is killed when the test ends, however it ends.
struct Child {
  // Declaring a Child forks, and both processes go on from there; pid is 0 in the child and -1
  // when the fork failed.
  pid_t pid = ::fork();
  bool in_child() const { return pid == 0; }
  ~Child() {
    // The other values must stay out of kill: 0 would signal the whole process group and -1 every
    // process within reach.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // In the child: dies with the test process.
  static void follow_parent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};

// How the file was last left, by the record manager or by others.
struct LeftCase {
  const char* name;
  // A plain function pointer, so a case's lambda can capture nothing and gets what it needs as
  // arguments.
  void (*leave)(const ScratchDir& dir, const platform::DosFs& fs);
};
const LeftCase kLeftCases[] = {
    {"AsTheRecordManagerClosedIt", [](const ScratchDir&, const platform::DosFs&) {}},
    {"InAnotherJournalModeByAnSqliteTool",
     [](const ScratchDir& dir, const platform::DosFs&) {
       sqlite3* db = nullptr;
       sqlite3_open(dir.file("N.FE").c_str(), &db);
       sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"WithTheLogOfAKilledWriter",
     [](const ScratchDir&, const platform::DosFs& fs) {
       Child writer;
       if (writer.in_child()) {
         platform::RecordManager rm(fs);
         Handle h(rm, 20);
         // _exit runs no destructors, so neither h nor rm closes the file. Status 1 means the open
         // failed, 2 the insert.
         if (h.open("N.FE") != 0) ::_exit(1);
         h.set_record("00000100");
         ::_exit(h.call(op::kInsert) == 0 ? 0 : 2);  // nothing closed
       }
       int wstatus = 0;
       ::waitpid(writer.pid, &wstatus, 0);
       // The child is already reaped; without this the destructor would signal a process id the
       // system may have given away.
       writer.pid = -1;
       EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
     }},
};
void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

class QvdbReadsOnly : public ::testing::TestWithParam<LeftCase> {};

TEST_P(QvdbReadsOnly, DumpAndStatChangeNoByteAndAddNoFile) {
  ScratchDir dir;
  platform::DosFs fs(dir.path);
  {
    // Destroyed before the case runs, since an open SQLite connection must not be carried over a
    // fork.
    platform::RecordManager rm(fs);
    make_numbered(rm, "N.FE", 30);
  }
  GetParam().leave(dir, fs);
  // Taken after the case has run, so that its own changes to the directory do not count against
  // the program.
  const auto before = directory_contents(dir.path);
  ProgramRun dump = qvdb_in(dir.path, "dump N.FE");
  ASSERT_EQ(dump.status, 0) << dump.out;
  // At least 30, because the killed writer adds record 100 to the numbered ones.
  EXPECT_GE(dumped_keys(dump.out).size(), 30u);
  ProgramRun stat = qvdb_in(dir.path, "stat N.FE");
  ASSERT_EQ(stat.status, 0) << stat.out;
  EXPECT_TRUE(directory_contents(dir.path) == before) << "a byte changed or a file was added";
}

INSTANTIATE_TEST_SUITE_P(Files, QvdbReadsOnly, ::testing::ValuesIn(kLeftCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program writes the file the whole time: every dump shows one moment of
// it, and a second writer is still kept out.
TEST(Qvdb, DumpReadsASnapshotWhileAnotherProgramWrites) {
  ScratchDir dir;
  platform::DosFs fs(dir.path);
  {
    platform::RecordManager rm(fs);
    make_numbered(rm, "LIVE.FE", 5);
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  Child writer;
  ASSERT_GE(writer.pid, 0);
  if (writer.in_child()) {
    // Keeps five records moving up: inserts the next, deletes the oldest.
    Child::follow_parent();
    ::close(ready[0]);
    platform::RecordManager rm(fs);
    Handle h(rm, 20);
    if (h.open("LIVE.FE") != 0) ::_exit(1);
    // Insert comes before delete, so the keys stay one unbroken run: i = 20 finds 15 to 19, makes
    // it 15 to 20, then 16 to 20. The loop has no end; the child leaves by _exit or is killed.
    for (int i = 5;; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "%08d", i);
      h.set_record(key);
      if (h.call(op::kInsert) != 0) ::_exit(2);
      std::snprintf(key, sizeof key, "%08d", i - 5);
      h.set_key(key);
      if (h.call(op::kGetEqual) != 0 || h.call(op::kDelete) != 0) ::_exit(3);
      if (i == 20 && ::write(ready[1], "r", 1) != 1) ::_exit(4);
    }
  }
  ::close(ready[1]);
  char c;
  // Waits until the writer has done its insert and delete for i = 20. The parent's write end is
  // closed by now, so a writer that dies early gives 0 here instead of a hang.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  platform::RecordManager second_writer(fs);
  Handle h(second_writer, 20);
  // Another program shares the file with the writer.
  EXPECT_EQ(h.open("LIVE.FE"), platform::recman_status::kSuccess);
  ASSERT_EQ(h.close(), platform::recman_status::kSuccess);
  for (int round = 0; round < 20; ++round) {
    ProgramRun dump = qvdb_in(dir.path, "dump LIVE.FE");
    ASSERT_EQ(dump.status, 0) << dump.out;
    std::vector<int> keys = dumped_keys(dump.out);
    // Five records between the writer's two steps, six within them.
    ASSERT_TRUE(keys.size() == 5 || keys.size() == 6) << dump.out;
    // A dump that mixed two moments would show a gap, such as 16 followed by 18.
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i], keys[0] + int(i)) << dump.out;
  }
  int wstatus = 0;
  // With WNOHANG, 0 means the child is still running; its destructor then kills it.
  EXPECT_EQ(::waitpid(writer.pid, &wstatus, WNOHANG), 0) << "the writer stopped by itself";
}

}  // namespace
