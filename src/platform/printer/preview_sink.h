#pragma once
// preview:DIR and preview:DIR,SPEC: every job of the port (the bytes between
// two job ends, as for a |COMMAND sink) becomes a numbered file in DIR,
// preview-0001.pdf, preview-0002.pdf, ..., drawn by the injected renderer
// under a temporary name (preview-0001.pdf.tmp) and named when complete.
// With SPEC the same bytes also go on to that sink, which then decides
// whether the port is ready. Without a renderer, or when drawing fails, the
// job's raw bytes are kept as preview-NNNN.prn (with a preview-NNNN.txt
// saying why drawing failed), so no job is lost. A job the renderer finds
// prints nothing (the reset sent at the end of a run) leaves no file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer/port_sink.h"

namespace platform {

class PreviewSink final : public PortSink {
 public:
  // `dir` is used as given (relative to the process's current directory).
  PreviewSink(std::string dir, std::unique_ptr<PortSink> onward, const SinkOptions& options);
  ~PreviewSink() override;
  uint8_t send(uint8_t byte) override;
  uint8_t status() override;
  void flush() override;
  void end_job() override;

  // The largest job kept; a longer one fails and the port is not ready until it ends.
  static constexpr std::size_t kMaxJobBytes = 256u << 20;

 private:
  bool directory_usable();
  std::string next_stem();
  void write_job();

  std::string dir_;
  std::unique_ptr<PortSink> onward_;
  SinkOptions options_;
  std::vector<uint8_t> job_;
  bool failed_ = false;
  int last_number_ = 0;
};

}  // namespace platform
