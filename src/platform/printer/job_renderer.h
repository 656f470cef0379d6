#pragma once
// What a preview sink hands each finished job to. The program that builds
// the printer ports supplies one (quorvel draws a PDF page per printed page);
// the platform only collects the bytes and names the files.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RenderResult {
  bool drawn = false;    // a file was written
  std::string problem;   // why not, when drawing failed; empty when the job put nothing on paper
};

class JobRenderer {
 public:
  virtual ~JobRenderer() = default;
  // The file name extension of what render writes, with its dot (".pdf").
  virtual std::string extension() const = 0;
  // Writes the job to `path`. A job that prints nothing (a printer reset, a
  // paper move) may write no file.
  virtual RenderResult render(const std::vector<uint8_t>& job, const std::string& path) = 0;
};

}  // namespace platform
