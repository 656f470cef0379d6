#pragma once
// A client of the channel: connects to the resident in a directory, says
// hello and maps the segment that comes with the answer. A resident that
// does not answer within the timeout counts as absent.
#include <memory>
#include <string>

#include "platform/resident/resident_link.h"

namespace platform::resident {

constexpr int kAnswerTimeoutMs = 500;

class ChannelClient final : public ResidentLink {
 public:
  ~ChannelClient() override;
  // Nothing when no resident answers; `error` then says why (for `kelix` commands).
  static std::unique_ptr<ChannelClient> connect(const std::string& dir, std::string& error,
                                                int timeout_ms = kAnswerTimeoutMs);
  Segment& segment() override { return segment_; }
  std::optional<Message> request(const Message& m) override;
  // A request whose answer may take long (a print job, uninstalling).
  std::optional<Message> request(const Message& m, int timeout_ms);
  std::optional<std::string> write_file(const std::string& name, std::span<const uint8_t> bytes) override;

 private:
  ChannelClient() = default;
  std::string dir_;
  int fd_ = -1;
  int timeout_ms_ = kAnswerTimeoutMs;
  Segment segment_;
};

}  // namespace platform::resident
