#pragma once
// A file (bytes appended, created when missing) or a character device such as
// /dev/usb/lp0 or /dev/lp0, or a FIFO: opened at the first byte or status
// request, closed at the end of every job.
#include <string>
#include <vector>

#include "platform/printer/port_sink.h"

namespace platform {

class FileSink final : public PortSink {
 public:
  FileSink(std::string path, bool device, const SinkOptions& options);
  ~FileSink() override;
  uint8_t send(uint8_t byte) override;
  uint8_t status() override;
  void flush() override;
  void end_job() override;

 private:
  bool open_sink();
  void close_sink();
  uint8_t device_status();

  std::string path_;
  bool device_;
  SinkOptions options_;
  int fd_ = -1;
  bool failed_ = false;  // this job has lost its output
  std::vector<uint8_t> pending_;
};

}  // namespace platform
