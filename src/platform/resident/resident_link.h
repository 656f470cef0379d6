#pragma once
// What a program needs of the resident print formatter once it has found
// it: the shared areas and a request-answer exchange. The socket client is
// one; tests may put another in its place.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/resident/messages.h"
#include "platform/resident/segment.h"

namespace platform::resident {

class ResidentLink {
 public:
  virtual ~ResidentLink() = default;
  virtual Segment& segment() = 0;
  // The answer, or nothing when the resident did not answer in time or the
  // connection is gone (it then counts as absent).
  virtual std::optional<Message> request(const Message& m) = 0;
  // Writes a file into the resident's per-user directory (a form file the
  // user can copy anywhere); the reason when it could not be written.
  virtual std::optional<std::string> write_file(const std::string& name, std::span<const uint8_t> bytes) = 0;
};

}  // namespace platform::resident
