// The record manager on damaged and foreign files: the input is written as a
// database file and opened through the record manager, read-only and for
// writing; each open file is walked (Stat, First/Next and Last/Previous on
// every key, keyed gets, Step Next, Get Position/Get Direct) and written (an
// insert, an update and a delete). Any status is an answer; nothing may
// crash, hang, or read or write outside a buffer.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"

namespace {

namespace op = platform::recman_op;
namespace st = platform::recman_status;

constexpr int kMaxSteps = 64;  // per walk, so a long file stays quick
constexpr int kMaxKeys = 8;
constexpr const char* kName = "FUZZ.DAT";

// One scratch directory for the whole run, removed when the run ends.
struct ScratchDir {
  ScratchDir() {
    char name[] = "/tmp/qv_fuzz_recman_XXXXXX";
    const char* made = ::mkdtemp(name);
    if (!made) std::abort();
    path = made;
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::string path;
};
const std::string& scratch_dir() {
  static const ScratchDir dir;
  return dir.path;
}

void remove_files(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal", "-qvnew", "-qvnew-wal", "-qvnew-shm", "-qvnew-journal"})
    ::unlink((path + suffix).c_str());
}

struct Block {
  Block(platform::RecordManager& rm, const uint8_t* in, size_t size) : rm(rm), data(4096), key(255) {
    // The search keys and records written come from the input too.
    for (size_t i = 0; i < data.size(); ++i) data[i] = size ? in[i % size] : 0;
    for (size_t i = 0; i < key.size(); ++i) key[i] = size ? in[(i * 7) % size] : 0;
  }
  int16_t call(uint16_t operation, int16_t key_number = 0) {
    return rm.call(operation, position, data, key, key_number);
  }
  int16_t open(int16_t mode) {
    std::vector<uint8_t> name(kName, kName + std::strlen(kName) + 1);
    return rm.call(op::kOpen, position, data, name, mode);
  }
  platform::RecordManager& rm;
  platform::PositionBlock position;
  std::vector<uint8_t> data, key;
};

void walk(Block& b, int keys) {
  for (int k = 0; k < keys; ++k) {
    int16_t s = b.call(op::kGetFirst, int16_t(k));
    for (int i = 0; i < kMaxSteps && s == st::kSuccess; ++i) s = b.call(op::kGetNext);
    s = b.call(op::kGetLast, int16_t(k));
    for (int i = 0; i < kMaxSteps && s == st::kSuccess; ++i) s = b.call(op::kGetPrevious);
    for (uint16_t keyed : {op::kGetEqual, op::kGetGreater, op::kGetGreaterOrEqual, op::kGetLessOrEqual}) {
      if (b.call(keyed, int16_t(k)) == st::kSuccess) b.call(op::kGetNext);
    }
  }
  b.call(op::kGetFirst, 0);
  if (b.call(op::kGetPosition) == st::kSuccess) b.call(op::kGetDirect, int16_t(keys > 1 ? 1 : 0));
  int16_t s = b.call(op::kStepNext);
  for (int i = 0; i < kMaxSteps && s == st::kSuccess; ++i) s = b.call(op::kStepNext);
}

void write(Block& b, const uint8_t* in, size_t size) {
  b.call(op::kInsert, 0);
  if (b.call(op::kGetFirst, 0) == st::kSuccess) {
    for (size_t i = 0; i < 64 && i < size; ++i) b.data[i] ^= in[i];
    b.call(op::kUpdate);
    b.call(op::kDelete);
    b.call(op::kGetNext);
  }
  b.call(op::kInsert, 0);
  b.call(op::kStat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
  const std::string& dir = scratch_dir();
  const std::string path = dir + "/" + kName;
  remove_files(path);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(in, 1, size, f);
    std::fclose(f);
  }
  platform::DosFs fs(dir);
  platform::RecordManager rm(fs);
  for (int16_t mode : {int16_t{-2}, int16_t{-1}}) {
    Block b(rm, in, size);
    if (b.open(mode) != st::kSuccess) continue;
    int keys = 0;
    if (b.call(op::kStat) == st::kSuccess) keys = std::min<int>(b.data[4] | b.data[5] << 8, kMaxKeys);
    walk(b, std::max(keys, 1));
    if (mode != -2) write(b, in, size);
    b.call(op::kClose);
  }
  remove_files(path);
  return 0;
}
