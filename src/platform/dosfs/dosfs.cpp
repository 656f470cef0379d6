#include "platform/dosfs/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> split_components(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (is_separator(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// A host directory without trailing slashes ("/" stays "/"; empty means the
// process's directory, which is ".").
std::string normalise_dir(std::string dir) {
  if (dir.empty()) return ".";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of `dir` that `name` stands for: the exact name when it exists,
// else an entry equal to it without regard to case (the first in byte order,
// so the choice does not depend on the directory's order), else `name`
// itself, which is how a new file keeps the case the program used.
std::string match_entry(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  struct stat st;
  if (::lstat(join(dir, name).c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return name;
  std::string found;
  while (const dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0)) {
      found = e->d_name;
    }
  }
  ::closedir(d);
  return found.empty() ? name : found;
}

char drive_key(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

bool has_drive_prefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Opening without blocking lets the type be checked before anything waits on
// it: a FIFO without a writer would block the open (and every read) for good.
std::FILE* open_regular_for_reading(const std::string& path, const char* mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    errno = ENOENT;
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace

DosFs::DosFs(std::string working_dir) : working_dir_(normalise_dir(std::move(working_dir))) {}

void DosFs::set_working_dir(std::string dir) { working_dir_ = normalise_dir(std::move(dir)); }

void DosFs::set_drive(char drive, std::string dir) { drives_[drive_key(drive)] = normalise_dir(std::move(dir)); }

std::optional<std::string> DosFs::host_path(std::string_view dos_name) const {
  // A C string cannot carry a NUL: the host would see a shorter, other name.
  if (dos_name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path;
  std::string_view rest = dos_name;
  if (has_drive_prefix(rest)) {
    const auto it = drives_.find(drive_key(rest[0]));
    if (it == drives_.end()) return std::nullopt;
    path = it->second;
    rest.remove_prefix(2);
  } else if (!rest.empty() && is_separator(rest[0])) {
    path = "/";
  } else {
    path = working_dir_;
  }
  for (const std::string& part : split_components(rest)) path = join(path, match_entry(path, part));
  return path;
}

std::FILE* DosFs::open(std::string_view dos_name, const char* mode) const {
  const auto p = host_path(dos_name);
  if (!p) return nullptr;
  if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr) return open_regular_for_reading(*p, mode);
  return std::fopen(p->c_str(), mode);
}

bool DosFs::exists(std::string_view dos_name) const {
  const auto p = host_path(dos_name);
  struct stat st;
  return p && ::stat(p->c_str(), &st) == 0;
}

bool DosFs::remove(std::string_view dos_name) const {
  const auto p = host_path(dos_name);
  return p && std::remove(p->c_str()) == 0;
}

bool DosFs::rename(std::string_view from, std::string_view to) const {
  const auto a = host_path(from);
  const auto b = host_path(to);
  return a && b && std::rename(a->c_str(), b->c_str()) == 0;
}

}  // namespace platform
