#pragma once
// What a preview sink hands each finished job to. The program that builds
// the printer ports supplies one (quorvel draws a PDF page per printed page);
// the platform only collects the bytes and names the files.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class JobRenderer {
 public:
  virtual ~JobRenderer() = default;
  // The file name extension of what render writes, with its dot (".pdf").
  virtual std::string extension() const = 0;
  // Writes the job to `path`; an empty string when it did, else what went wrong.
  virtual std::string render(const std::vector<uint8_t>& job, const std::string& path) = 0;
};

}  // namespace platform
