#pragma once
// quorvel --new-demo DIR: a fresh copy of the demo forms, drivers and help for
// a new user to try, made in one command.
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// The demo directory for the program at `program`: share/quorvel/demo of the
// prefix it is installed in, else the prepared demo directory of the build
// tree it was built in (only when that tree's demo is complete).
std::optional<std::filesystem::path> find_demo_directory(const std::filesystem::path& program);

struct NewDemoResult {
  bool ok = false;
  std::string message;  // what was done and how to start, or why nothing was
};

// Copies `demo` (files and folders) into `target`, which must be missing or an
// empty directory. The copies are the user's own to write. On a failure part
// way, what was copied is removed again: `target` is left as it was found.
NewDemoResult copy_demo(const std::filesystem::path& demo, const std::filesystem::path& target);

// The whole command for the running program: find the demo, copy it.
NewDemoResult new_demo(const std::string& target);

}  // namespace qv
