/*
 * Chooses the per-user directory and checks that it is fit to use, returning the reason when it is
 * not.
 */
#include "platform/resident/resident_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::resident {

std::string resident_dir_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or empty value is ignored, as it would depend on the working directory.
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/kelix";
  return "/tmp/kelix-" + std::to_string(::getuid());
}

std::optional<std::string> check_resident_dir(const std::string& path) {
  struct stat st {};
  // lstat does not follow a link, so a link fails the directory test below even if its target is
  // fit.
  if (::lstat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
  if (st.st_uid != ::getuid()) return path + " belongs to another user";
  if ((st.st_mode & 0077) != 0) return path + " can be reached by other users (its mode must be 0700)";
  return std::nullopt;
}

std::optional<std::string> prepare_resident_dir(const std::string& path) {
  // Something already there is no error yet; the check decides whether it will do.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return path + ": " + std::strerror(errno);
  return check_resident_dir(path);
}

}  // namespace platform::resident
