#pragma once
// The state of mail merge: the open merge file and what it is open for.
#include <cstdio>
#include <memory>

namespace qv {

// What the merge file is open for (0: no merge file is open).
namespace merge_mode {
constexpr int kOff = 0, kImportAll = 1, kImportOne = 2;
}

struct MergeFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct MergeState {
  std::unique_ptr<std::FILE, MergeFileCloser> file;
  int mode = merge_mode::kOff;
  // Lines of the open file read so far (named in error reports).
  long lines_read = 0;
  // Write the file in code page 437 as older tools expect, not UTF-8.
  bool cp437_files = false;

  // Data entry draws the merged values again on each pass while this holds.
  bool active() const { return mode != merge_mode::kOff; }
};

}  // namespace qv
