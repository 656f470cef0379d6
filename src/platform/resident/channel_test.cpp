/*
 * Tests the channel on real directories, sockets and shared memory, each in its own temporary
 * directory. The directory tests cover creation, refusal and the path taken from the environment.
 * The channel tests run a server and a client in one process, with a thread where the client has
 * to wait for an answer. The segment tests hand over bad interface blocks and a memory without the
 * needed seals.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/resident/channel_client.h"
#include "platform/resident/channel_server.h"
#include "platform/resident/packet_io.h"
#include "platform/resident/resident_dir.h"

namespace platform::resident {
namespace {

namespace fs = std::filesystem;
using records::ResidentArea;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv-resident-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  // Only the parent exists at first; each test makes this entry itself, as a directory, a link or
  // a file.
  std::string dir() const { return (path / "kelix").string(); }
};

TEST(ResidentDir, IsCreatedForTheUserOnly) {
  TempDir t;
  ASSERT_EQ(prepare_resident_dir(t.dir()), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::lstat(t.dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(prepare_resident_dir(t.dir()), std::nullopt);  // a second time it is simply there
}

TEST(ResidentDir, RefusesALinkAFileAndAnOpenDirectory) {
  TempDir t;
  fs::create_directory(t.path / "real");
  // The link's target is a fit directory in itself, so only the link can be the reason for the
  // refusal.
  fs::permissions(t.path / "real", fs::perms::owner_all);
  fs::create_directory_symlink(t.path / "real", t.path / "kelix");
  EXPECT_NE(prepare_resident_dir(t.dir()), std::nullopt);
  fs::remove(t.path / "kelix");
  ::close(::open(t.dir().c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_NE(prepare_resident_dir(t.dir()), std::nullopt);
  fs::remove(t.path / "kelix");
  // 0755 lets group and others in, which check_resident_dir refuses through its 0077 mask.
  ASSERT_EQ(::mkdir(t.dir().c_str(), 0755), 0);
  EXPECT_NE(check_resident_dir(t.dir()), std::nullopt);
}

TEST(ResidentDir, FollowsTheRuntimeDirectory) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied, because changing the environment may invalidate the pointer from getenv.
  const std::string kept = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(resident_dir_path(), "/run/user/4242/kelix");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(resident_dir_path(), "/tmp/kelix-" + std::to_string(::getuid()));
  if (old) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
}

// A resident that answers hello with its segment, serving one client.
struct OneShotServer {
  ChannelServer server;
  Segment segment;
  int peer = -1;
  ~OneShotServer() {
    if (peer >= 0) ::close(peer);
  }
  void answer_hello() {
    bool refused = false;
    // About 200 tries of one millisecond: the client may not have connected yet when this starts,
    // and accept_peer does not wait.
    for (int i = 0; i < 200 && peer < 0; ++i) {
      peer = server.accept_peer(refused);
      if (peer < 0) ::usleep(1000);
    }
    ASSERT_GE(peer, 0);
    Received r = receive_message(peer, 1000);
    ASSERT_EQ(r.outcome, Received::Outcome::message);
    ASSERT_EQ(r.message.kind, Kind::hello);
    // The descriptor travels with the answer; the segment keeps its own, since the peer receives a
    // duplicate.
    ASSERT_TRUE(send_message(peer, {Kind::answer, kPresent, ""}, segment.fd()));
  }
};

TEST(ResidentChannel, AClientMapsTheSameMemoryAsTheResident) {
  TempDir t;
  ASSERT_EQ(prepare_resident_dir(t.dir()), std::nullopt);
  ChannelServer::OpenOutcome outcome;
  std::string error;
  std::optional<ChannelServer> server = ChannelServer::open(t.dir(), outcome, error);
  ASSERT_TRUE(server) << error;
  std::optional<Segment> segment = Segment::create(error);
  ASSERT_TRUE(segment) << error;
  OneShotServer s{std::move(*server), std::move(*segment)};
  std::unique_ptr<ChannelClient> client;
  // connect blocks until hello is answered, so it needs a thread of its own. client and error are
  // read only after the join.
  std::thread connector([&] { client = ChannelClient::connect(t.dir(), error); });
  s.answer_hello();
  connector.join();
  ASSERT_TRUE(client) << error;
  // The value Segment::create stored, read here through the client's own mapping.
  EXPECT_EQ(client->segment().word(ResidentArea::hot_key_mask), 0x000A);
  client->segment().set_word(ResidentArea::host_active, 1);
  EXPECT_EQ(s.segment.word(ResidentArea::host_active), 1);
  struct stat st {};
  ASSERT_EQ(::stat(socket_path(t.dir()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ResidentChannel, ASecondInstanceFindsTheFirstAndAStaleSocketIsTakenOver) {
  TempDir t;
  ASSERT_EQ(prepare_resident_dir(t.dir()), std::nullopt);
  ChannelServer::OpenOutcome outcome;
  std::string error;
  {
    std::optional<ChannelServer> first = ChannelServer::open(t.dir(), outcome, error);
    ASSERT_TRUE(first) << error;
    // flock locks belong to the open file, not to the process, so a second open conflicts even
    // within this one process.
    EXPECT_FALSE(ChannelServer::open(t.dir(), outcome, error));
    EXPECT_EQ(outcome, ChannelServer::OpenOutcome::already_present);
  }
  // The first one's socket file is still there, as after a crash.
  ASSERT_TRUE(fs::exists(socket_path(t.dir())));
  // Leaving the scope closed the lock's descriptor, which frees the lock, but the destructor
  // removes no files.
  EXPECT_FALSE(ChannelServer::instance_running(t.dir()));
  EXPECT_TRUE(ChannelServer::open(t.dir(), outcome, error)) << error;
}

TEST(ResidentChannel, NobodyListeningIsAbsentAtOnce) {
  TempDir t;
  ASSERT_EQ(prepare_resident_dir(t.dir()), std::nullopt);
  std::string error;
  EXPECT_EQ(ChannelClient::connect(t.dir(), error), nullptr);
}

TEST(ResidentChannel, AResidentThatNeverAnswersIsAbsentAfterTheTimeout) {
  TempDir t;
  ASSERT_EQ(prepare_resident_dir(t.dir()), std::nullopt);
  ChannelServer::OpenOutcome outcome;
  std::string error;
  std::optional<ChannelServer> server = ChannelServer::open(t.dir(), outcome, error);
  ASSERT_TRUE(server);
  const auto start = std::chrono::steady_clock::now();
  // Nobody calls accept_peer: the connection waits in the listen queue and hello stays unanswered
  // until the 100 ms are over.
  EXPECT_EQ(ChannelClient::connect(t.dir(), error, 100), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(ResidentSegment, ABlockPointingOutsideTheMemoryIsRefused) {
  records::ResidentInterfaceBlock b = records::standard_interface_block();
  EXPECT_TRUE(records::checked_areas(b, records::ResidentSegmentLayout::kSegmentSize));
  // The memory ends one byte into area 7, so that area no longer fits although its start does.
  EXPECT_FALSE(records::checked_areas(b, records::ResidentSegmentLayout::area_offset(7) + 1));
  // Adding an area's size to this offset would wrap in 32 bits and could look small again.
  b.set_offset(ResidentArea::host_active, 0xFFFFFFFF);
  EXPECT_FALSE(records::checked_areas(b, records::ResidentSegmentLayout::kSegmentSize));
  b.set_offset(ResidentArea::host_active, 4);  // over the block itself
  EXPECT_FALSE(records::checked_areas(b, records::ResidentSegmentLayout::kSegmentSize));
}

TEST(ResidentSegment, AnUnsealedMemoryIsRefused) {
  // Without MFD_ALLOW_SEALING the memory starts with F_SEAL_SEAL alone, so the size seals that
  // adopt asks for are missing.
  const int fd = ::memfd_create("plain", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, records::ResidentSegmentLayout::kSegmentSize), 0);
  std::string error;
  // adopt closes the descriptor when it refuses it, so the test must not close it again.
  EXPECT_FALSE(Segment::adopt(fd, error));
  EXPECT_EQ(error, "the shared memory is not sealed");
}

}  // namespace
}  // namespace platform::resident
