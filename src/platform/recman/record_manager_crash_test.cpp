// A program killed at any moment loses nothing it was told was written and
// gets back nothing it was told was deleted: a child writes, creates or
// deletes and reports each acknowledged step through a pipe; it is killed at
// random moments, and every time the file must open intact, hold what was
// acknowledged, and have nothing left beside it once closed again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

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

// One acknowledged step of the child.
struct Ack {
  enum Kind : int32_t { kWritten, kDeleted, kCreated } kind;
  int32_t id, value;
};

std::string digits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08d", v);
  return b;
}
int number_at(const Handle& h, size_t off) {
  return std::stoi(std::string(h.data.begin() + off, h.data.begin() + off + 8));
}
uint32_t position_of(Handle& h) {
  if (h.call(op::kGetPosition) != st::kSuccess) return 0;
  return dword_of(h.data, 0);
}

void fill(Handle& h, int id, int group, int version) {
  std::fill(h.data.begin(), h.data.end(), uint8_t('.'));
  std::string text = digits(id) + digits(group) + digits(version);
  std::copy(text.begin(), text.end(), h.data.begin());
}

void ack(int out, Ack::Kind kind, int id, int value) {
  Ack a{kind, id, value};
  if (::write(out, &a, sizeof a) != sizeof a) ::_exit(90);
}

void drain(int fd, std::vector<Ack>& acks) {
  Ack a;
  while (::read(fd, &a, sizeof a) == sizeof a) acks.push_back(a);
}

// Runs `work` (given the pipe to acknowledge through) in a child until it has
// acknowledged a step, however slow the machine, then for a random while
// more, kills it and returns every acknowledgement, in order.
std::vector<Ack> run_and_kill(const std::function<void(int)>& work, std::mt19937& rng) {
  std::vector<Ack> acks;
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  EXPECT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    work(fds[1]);
    ::_exit(80);
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  while (acks.empty()) {
    pollfd p{fds[0], POLLIN, 0};
    ::poll(&p, 1, 100);
    drain(fds[0], acks);
    if (acks.empty() && (p.revents & POLLHUP)) break;  // the child died: the check below says so
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500 + rng() % 60000);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fds[0], POLLIN, 0};
    ::poll(&p, 1, 1);
    drain(fds[0], acks);
  }
  ::kill(child, SIGKILL);
  int wstatus = 0;
  EXPECT_EQ(::waitpid(child, &wstatus, 0), child);
  EXPECT_TRUE(WIFSIGNALED(wstatus)) << "the child stopped by itself: " << WEXITSTATUS(wstatus);
  ::fcntl(fds[0], F_SETFL, 0);
  drain(fds[0], acks);
  ::close(fds[0]);
  return acks;
}

std::set<std::string> directory_names(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.insert(e.path().filename().string());
  return names;
}

void expect_intact(const ScratchDir& dir, const std::string& name) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file(name).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

std::vector<uint8_t> crash_definition() { return make_definition(kLen, {{1, 8, 0}, {9, 8, kDup | kMod}}); }

// id -> version of every record, walked by key 0; checks that key 1 and Stat
// agree.
std::map<int, int> stored_records(Handle& h) {
  std::map<int, int> stored;
  for (int16_t s = h.call(op::kGetFirst); s != st::kEndOfFile; s = h.call(op::kGetNext)) {
    EXPECT_EQ(s, st::kSuccess);
    if (s != st::kSuccess) break;
    stored[number_at(h, 0)] = number_at(h, 16);
  }
  size_t by_group = 0;
  for (int16_t s = h.call(op::kGetFirst, 1); s == st::kSuccess; s = h.call(op::kGetNext, 1)) ++by_group;
  EXPECT_EQ(by_group, stored.size());
  EXPECT_EQ(h.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(h.data, 6), stored.size());
  return stored;
}

constexpr int kRounds = 40;

TEST(RecordManagerCrash, KilledWritersLoseNoAcknowledgedWrite) {
  ScratchDir dir;
  DosFs fs(dir.path);
  {
    RecordManager rm(fs);
    ASSERT_EQ(create_file(rm, "CRASH.DAT", crash_definition()), st::kSuccess);
  }
  std::mt19937 rng(20240611);
  std::map<int, int> expected;  // id -> version at least
  for (int rounds = 1; rounds <= kRounds; ++rounds) {
    unsigned seed = unsigned(rng());
    std::vector<Ack> acks = run_and_kill(
        [&](int out) {
          RecordManager rm(fs);
          Handle h(rm);
          if (h.open("CRASH.DAT") != st::kSuccess) ::_exit(2);
          int next_id = h.call(op::kGetLast) == st::kSuccess ? number_at(h, 0) + 1 : 0;
          std::mt19937 r(seed);
          for (;;) {
            if (next_id == 0 || r() % 3 != 0) {
              fill(h, next_id, int(r() % 7), 0);
              if (h.call(op::kInsert) != st::kSuccess) ::_exit(3);
              ack(out, Ack::kWritten, next_id++, 0);
            } else {
              int id = int(r() % unsigned(next_id));
              h.set_key(digits(id));
              if (h.call(op::kGetEqual, 0) != st::kSuccess) ::_exit(5);
              int version = number_at(h, 16) + 1;
              fill(h, id, int(r() % 7), version);
              if (h.call(op::kUpdate) != st::kSuccess) ::_exit(6);
              ack(out, Ack::kWritten, id, version);
            }
          }
        },
        rng);
    for (const Ack& a : acks) expected[a.id] = a.value;

    RecordManager rm(fs);
    Handle h(rm);
    ASSERT_EQ(h.open("CRASH.DAT"), st::kSuccess) << "round " << rounds;
    std::map<int, int> stored = stored_records(h);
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
  EXPECT_EQ(directory_names(dir), std::set<std::string>{"CRASH.DAT"});
  expect_intact(dir, "CRASH.DAT");
}

// Deletes one at a time, in bursts from the end (the newest record each
// time), and inserts between them: an acknowledged delete never comes back,
// an acknowledged insert is never lost, and no position is given twice.
TEST(RecordManagerCrash, KilledDeletersBringNoDeletedRecordBack) {
  ScratchDir dir;
  DosFs fs(dir.path);
  std::map<int, int> expected;  // id -> version
  uint32_t highest_position = 0;
  {
    RecordManager rm(fs);
    ASSERT_EQ(create_file(rm, "DEL.DAT", crash_definition()), st::kSuccess);
    Handle h(rm);
    ASSERT_EQ(h.open("DEL.DAT"), st::kSuccess);
    for (int id = 0; id < 300; ++id) {
      fill(h, id, id % 5, 0);
      ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
      expected[id] = 0;
      highest_position = std::max(highest_position, position_of(h));
    }
  }
  std::mt19937 rng(20240612);
  for (int rounds = 1; rounds <= kRounds; ++rounds) {
    unsigned seed = unsigned(rng());
    std::vector<Ack> acks = run_and_kill(
        [&](int out) {
          RecordManager rm(fs);
          Handle h(rm);
          if (h.open("DEL.DAT") != st::kSuccess) ::_exit(2);
          int next_id = h.call(op::kGetLast) == st::kSuccess ? number_at(h, 0) + 1 : 0;
          std::mt19937 r(seed);
          for (;;) {
            unsigned what = r() % 4;
            if (what == 0) {
              // A burst: the newest records, one after the other.
              for (int i = 0; i < 20 && h.call(op::kGetLast) == st::kSuccess; ++i) {
                int id = number_at(h, 0);
                if (h.call(op::kDelete) != st::kSuccess) ::_exit(3);
                ack(out, Ack::kDeleted, id, 0);
              }
            } else if (what == 1) {
              h.set_key(digits(int(r() % unsigned(next_id + 1))));
              if (h.call(op::kGetGreaterOrEqual, 0) == st::kSuccess) {
                int id = number_at(h, 0);
                if (h.call(op::kDelete) != st::kSuccess) ::_exit(4);
                ack(out, Ack::kDeleted, id, 0);
              }
            } else {
              fill(h, next_id, int(r() % 5), 0);
              if (h.call(op::kInsert) != st::kSuccess) ::_exit(5);
              ack(out, Ack::kWritten, next_id++, int32_t(position_of(h)));
            }
          }
        },
        rng);
    for (const Ack& a : acks) {
      if (a.kind == Ack::kDeleted) {
        expected.erase(a.id);
      } else {
        expected[a.id] = 0;
        highest_position = std::max(highest_position, uint32_t(a.value));
      }
    }

    RecordManager rm(fs);
    Handle h(rm);
    ASSERT_EQ(h.open("DEL.DAT"), st::kSuccess) << "round " << rounds;
    std::map<int, int> stored = stored_records(h);
    // The step in flight when the child died may or may not be there.
    std::vector<int> differing;
    for (auto [id, version] : stored) {
      if (!expected.count(id)) differing.push_back(id);
    }
    for (auto [id, version] : expected) {
      if (!stored.count(id)) differing.push_back(id);
    }
    EXPECT_LE(differing.size(), 1u) << "round " << rounds << ", first differing record " << differing[0];
    expected = stored;
    // A record inserted now takes a position never given before.
    for (h.call(op::kStepNext); h.call(op::kStepNext) == st::kSuccess;) {
    }
    fill(h, 90000000 + rounds, 0, 0);
    ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
    uint32_t probe = position_of(h);
    EXPECT_GT(probe, highest_position) << "round " << rounds;
    highest_position = probe;
    ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
    ASSERT_EQ(h.close(), st::kSuccess);
    EXPECT_EQ(directory_names(dir), std::set<std::string>{"DEL.DAT"});
  }
  expect_intact(dir, "DEL.DAT");
}

// Creates the file again and again, writing one record into each new one:
// after a kill the name holds the last acknowledged file or the one being
// made, never a damaged one, and what the killed Create left goes.
TEST(RecordManagerCrash, KilledCreatesLeaveAWholeFileAndNothingBeside) {
  ScratchDir dir;
  DosFs fs(dir.path);
  {
    RecordManager rm(fs);
    ASSERT_EQ(create_file(rm, "GEN.DAT", crash_definition()), st::kSuccess);
  }
  std::mt19937 rng(20240613);
  int acknowledged = 0;
  for (int rounds = 1; rounds <= kRounds; ++rounds) {
    std::vector<Ack> acks = run_and_kill(
        [&](int out) {
          RecordManager rm(fs);
          for (int generation = acknowledged + 1;; ++generation) {
            if (create_file(rm, "GEN.DAT", crash_definition()) != st::kSuccess) ::_exit(2);
            Handle h(rm);
            if (h.open("GEN.DAT") != st::kSuccess) ::_exit(3);
            fill(h, generation, 0, 0);
            if (h.call(op::kInsert) != st::kSuccess || h.close() != st::kSuccess) ::_exit(4);
            ack(out, Ack::kCreated, generation, 0);
          }
        },
        rng);
    if (!acks.empty()) acknowledged = acks.back().id;

    RecordManager rm(fs);
    Handle h(rm);
    ASSERT_EQ(h.open("GEN.DAT"), st::kSuccess) << "round " << rounds;
    std::map<int, int> stored = stored_records(h);
    ASSERT_LE(stored.size(), 1u);
    // The acknowledged file, or the next one made with or without its record.
    if (!stored.empty()) {
      int generation = stored.begin()->first;
      EXPECT_TRUE(generation == acknowledged || generation == acknowledged + 1) << "round " << rounds;
      acknowledged = generation;
    }
    ASSERT_EQ(h.close(), st::kSuccess);
    EXPECT_EQ(directory_names(dir), std::set<std::string>{"GEN.DAT"}) << "round " << rounds;
  }
  expect_intact(dir, "GEN.DAT");
}

}  // namespace
}  // namespace platform
