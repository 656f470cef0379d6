/*
 * Reads whole files into memory and replaces them on disk, turning I/O errors into an empty result
 * or false.
 */
#include "quorvel/printing/printer_files.h"

#include <unistd.h>

#include <cstdio>

#include "quorvel/program.h"

namespace qv {

std::optional<std::string> read_text_file(Quorvel& q, std::string_view name, std::size_t limit) {
  std::FILE* f = q.machine.fs().open(name, "rb");
  if (f == nullptr) return std::nullopt;
  std::string text;
  char buf[4096];
  std::size_t n;
  while (text.size() < limit && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;  // an I/O error midway
  std::fclose(f);
  if (failed) return std::nullopt;
  // The last chunk may pass the limit: with a limit of 5000, two full chunks hold 8192 bytes and
  // are cut to 5000.
  if (text.size() > limit) text.resize(limit);
  return text;
}

bool replace_text_file(Quorvel& q, std::string_view name, std::string_view text) {
  const std::string temp = std::string(name) + ".NEW";
  std::FILE* f = q.machine.fs().open(temp, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // ok stands last so that flush, sync and close each run even after an earlier failure.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = q.machine.fs().rename(temp, name);
  if (!ok) q.machine.fs().remove(temp);
  return ok;
}

}  // namespace qv
