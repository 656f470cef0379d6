#pragma once
// DOS-style file names on the host file system. The program builds names as
// DOS did (data_dir + "FORM.FEX", "D:\FORMS\", either case); this maps them.
//
// - "\" and "/" are both separators; a name beginning with one is an absolute
//   host path; ".." means what it means on the host.
// - "X:" resolves through the drive table; an unmapped drive does not exist.
// - Relative names start at the working directory kept here (never the
//   process's own), so tests can run side by side.
// - Each component matches an existing entry without regard to case (an exact
//   match first); a name that does not exist keeps the case given.
// - A name holding a NUL byte names nothing.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DosFs {
 public:
  explicit DosFs(std::string working_dir);

  const std::string& working_dir() const { return working_dir_; }
  void set_working_dir(std::string dir);
  // Maps drive letter `drive` (either case) to host directory `dir`.
  void set_drive(char drive, std::string dir);

  // The host path for a DOS name, or nothing when it names an unmapped drive
  // (or holds a NUL byte).
  std::optional<std::string> host_path(std::string_view dos_name) const;

  // C library file functions by DOS name; nullptr / false on failure.
  // Opening for reading only ("r", "rb") takes only a regular file: a FIFO,
  // a device or a directory is as missing, so nothing blocks on it.
  std::FILE* open(std::string_view dos_name, const char* mode) const;
  bool exists(std::string_view dos_name) const;
  bool remove(std::string_view dos_name) const;
  bool rename(std::string_view from, std::string_view to) const;

 private:
  std::string working_dir_;
  std::map<char, std::string> drives_;
};

}  // namespace platform
