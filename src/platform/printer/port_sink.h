#pragma once
// One printer port's destination on the host. Bytes are collected per job and
// handed over in flush(); a sink that fails or stalls drops the rest of its
// job and reports "not ready" until the job ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class JobRenderer;

class PortSink {
 public:
  virtual ~PortSink() = default;
  // Takes one byte; returns ready, or not ready once this job has failed.
  virtual uint8_t send(uint8_t byte) = 0;
  // BIOS status bits (printer_status).
  virtual uint8_t status() = 0;
  virtual void flush() = 0;
  virtual void end_job() = 0;
};

struct SinkOptions {
  std::string working_dir;      // relative paths and commands start here
  int stall_ms = 10'000;        // a sink that accepts nothing this long has failed
  std::size_t flush_at = 16384; // bytes collected before they are handed over unasked
  // Draws the jobs of preview:DIR sinks; without one they are kept as raw bytes.
  std::shared_ptr<JobRenderer> preview_renderer;
};

// The sink an option names: "preview:DIR" or "preview:DIR,SPEC", "|COMMAND",
// a character device or FIFO, or a file (appended). Nothing when the option
// text is empty.
std::unique_ptr<PortSink> make_port_sink(const std::string& spec, const SinkOptions& options);

}  // namespace platform
