#pragma once
// The per-user directory of the resident print formatter: its control
// socket, lock file, capture ports and form files. $XDG_RUNTIME_DIR/kelix,
// else /tmp/kelix-UID; mode 0700, and it must be a real directory of this
// user (never a link another user planted).
#include <optional>
#include <string>

namespace platform::resident {

// The directory's path from the environment (nothing is created).
std::string resident_dir_path();
// Creates the directory when missing and checks it; the reason when it is unfit.
std::optional<std::string> prepare_resident_dir(const std::string& path);
// Checks an existing directory without creating it.
std::optional<std::string> check_resident_dir(const std::string& path);

inline std::string socket_path(const std::string& dir) { return dir + "/control"; }
inline std::string lock_path(const std::string& dir) { return dir + "/lock"; }

}  // namespace platform::resident
