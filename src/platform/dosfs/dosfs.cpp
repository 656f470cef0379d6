#include "platform/dosfs/dosfs.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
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

// The entry of `dir` that matches `name`: the exact name when it exists, else
// the first entry equal to it without regard to case, else `name` itself.
std::string match_entry(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  struct stat st;
  std::string exact = dir + "/" + name;
  if (::lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return name;
  std::string found = name;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

DosFs::DosFs(std::string working_dir) : working_dir_(std::move(working_dir)) {
  while (working_dir_.size() > 1 && working_dir_.back() == '/') working_dir_.pop_back();
}

void DosFs::set_drive(char drive, std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))] = std::move(dir);
}

std::optional<std::string> DosFs::host_path(std::string_view dos_name) const {
  std::string base;
  std::string_view rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    if (it == drives_.end()) return std::nullopt;
    base = it->second;
    rest.remove_prefix(2);
    if (!rest.empty() && is_separator(rest[0])) rest.remove_prefix(1);
  } else if (!rest.empty() && is_separator(rest[0])) {
    base = "";
  } else {
    base = working_dir_;
  }
  std::string path = base;
  for (const std::string& part : split_components(rest)) {
    std::string matched = match_entry(path.empty() ? "/" : path, part);
    path += "/" + matched;
  }
  if (path.empty()) path = "/";
  return path;
}

std::FILE* DosFs::open(std::string_view dos_name, const char* mode) const {
  auto p = host_path(dos_name);
  if (!p) return nullptr;
  return std::fopen(p->c_str(), mode);
}

bool DosFs::exists(std::string_view dos_name) const {
  auto p = host_path(dos_name);
  struct stat st;
  return p && ::stat(p->c_str(), &st) == 0;
}

bool DosFs::remove(std::string_view dos_name) const {
  auto p = host_path(dos_name);
  return p && std::remove(p->c_str()) == 0;
}

bool DosFs::rename(std::string_view from, std::string_view to) const {
  auto a = host_path(from);
  auto b = host_path(to);
  return a && b && std::rename(a->c_str(), b->c_str()) == 0;
}

}  // namespace platform
