#pragma once
// A command that receives each job on its standard input: started (without a
// shell) at the job's first byte, given end of file and reaped at end_job.
// Its standard output and error go to /dev/null so they never reach the screen.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/printer/port_sink.h"

namespace platform {

class PipeSink final : public PortSink {
 public:
  // `words`: the command and its arguments; empty when the command could not be split.
  PipeSink(std::vector<std::string> words, const SinkOptions& options);
  ~PipeSink() override;
  uint8_t send(uint8_t byte) override;
  uint8_t status() override;
  void flush() override;
  void end_job() override;

 private:
  bool start_command();
  bool command_found() const;
  void reap_finished();

  std::vector<std::string> words_;
  SinkOptions options_;
  int fd_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;
  std::vector<uint8_t> pending_;
  std::vector<pid_t> lingering_;  // children that had not ended when their job did
};

}  // namespace platform
