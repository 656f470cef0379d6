// A program killed at any moment loses nothing it was told was written: a
// child inserts and updates records and reports each acknowledged write
// through a pipe; it is killed at random moments, and every time the file
// must open intact with every acknowledged write in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

// Records: id (8 digits, key 0, unique), group (8 digits, key 1, duplicates
// and modifiable: updates move records between groups), version (8 digits).
constexpr uint16_t kLen = 600;
struct Ack {
  int32_t id, version;
};

std::string digits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08d", v);
  return b;
}
int number_at(const Handle& h, size_t off) {
  return std::stoi(std::string(h.data.begin() + off, h.data.begin() + off + 8));
}

void fill(Handle& h, int id, int group, int version) {
  std::fill(h.data.begin(), h.data.end(), uint8_t('.'));
  std::string text = digits(id) + digits(group) + digits(version);
  std::copy(text.begin(), text.end(), h.data.begin());
}

[[noreturn]] void writer(const DosFs& fs, int out, unsigned seed) {
  RecordManager rm(fs);
  Handle h(rm);
  if (h.open("CRASH.DAT") != st::kSuccess) ::_exit(2);
  int next_id = h.call(op::kGetLast) == st::kSuccess ? number_at(h, 0) + 1 : 0;
  std::mt19937 rng(seed);
  for (;;) {
    if (next_id == 0 || rng() % 3 != 0) {
      fill(h, next_id, int(rng() % 7), 0);
      if (h.call(op::kInsert) != st::kSuccess) ::_exit(3);
      Ack a{next_id++, 0};
      if (::write(out, &a, sizeof a) != sizeof a) ::_exit(4);
    } else {
      int id = int(rng() % unsigned(next_id));
      h.set_key(digits(id));
      if (h.call(op::kGetEqual, 0) != st::kSuccess) ::_exit(5);
      int version = number_at(h, 16) + 1;
      fill(h, id, int(rng() % 7), version);
      if (h.call(op::kUpdate) != st::kSuccess) ::_exit(6);
      Ack a{id, version};
      if (::write(out, &a, sizeof a) != sizeof a) ::_exit(7);
    }
  }
}

void drain(int fd, std::map<int, int>& acked) {
  Ack a;
  while (::read(fd, &a, sizeof a) == sizeof a) acked[a.id] = a.version;
}

TEST(RecordManagerCrash, KilledWritersLoseNoAcknowledgedWrite) {
  ScratchDir dir;
  DosFs fs(dir.path);
  {
    RecordManager rm(fs);
    ASSERT_EQ(create_file(rm, "CRASH.DAT", make_definition(kLen, {{1, 8, 0}, {9, 8, kDup | kMod}})),
              st::kSuccess);
  }
  std::mt19937 rng(20240611);
  std::map<int, int> expected;  // id -> version at least
  constexpr int kRounds = 40;
  for (int rounds = 1; rounds <= kRounds; ++rounds) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writer(fs, fds[1], unsigned(rng()));
    }
    ::close(fds[1]);
    std::map<int, int> acked;
    // Let it run until it has acknowledged a write, however slow the machine,
    // then for a random while more, reading acknowledgements as they come.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (acked.empty()) {
      pollfd p{fds[0], POLLIN, 0};
      ::poll(&p, 1, 100);
      drain(fds[0], acked);
      if (acked.empty() && (p.revents & POLLHUP)) break;  // the writer died: the check below says so
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500 + rng() % 60000);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fds[0], POLLIN, 0};
      ::poll(&p, 1, 1);
      drain(fds[0], acked);
    }
    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "writer stopped by itself: " << WEXITSTATUS(wstatus);
    ::fcntl(fds[0], F_SETFL, 0);
    drain(fds[0], acked);
    ::close(fds[0]);
    for (auto [id, version] : acked) expected[id] = version;

    RecordManager rm(fs);
    Handle h(rm);
    ASSERT_EQ(h.open("CRASH.DAT"), st::kSuccess) << "round " << rounds;
    std::map<int, int> stored;
    for (int16_t s = h.call(op::kGetFirst); s != st::kEndOfFile; s = h.call(op::kGetNext)) {
      ASSERT_EQ(s, st::kSuccess);
      stored[number_at(h, 0)] = number_at(h, 16);
    }
    size_t by_group = 0;
    for (int16_t s = h.call(op::kGetFirst, 1); s == st::kSuccess; s = h.call(op::kGetNext, 1)) ++by_group;
    EXPECT_EQ(by_group, stored.size());
    ASSERT_EQ(h.call(op::kStat), st::kSuccess);
    EXPECT_EQ(dword_of(h.data, 6), stored.size());
    for (auto [id, version] : expected) {
      ASSERT_TRUE(stored.count(id)) << "acknowledged record " << id << " lost in round " << rounds;
      // The write in flight when the writer died may or may not be there.
      EXPECT_GE(stored[id], version) << "record " << id;
      EXPECT_LE(stored[id], version + 1) << "record " << id;
    }
    EXPECT_LE(stored.size(), expected.size() + 1);
    expected = stored;
    ASSERT_EQ(h.close(), st::kSuccess);
  }
  EXPECT_FALSE(expected.empty());

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("CRASH.DAT").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

}  // namespace
}  // namespace platform
