#pragma once
// The messages of the resident channel. Each is one SOCK_SEQPACKET packet:
//   "KX", version, kind, a 16-bit value, a 16-bit text length, the text.
// Requests go from a client (quorvel, a `kelix` command) to the resident
// process; every request gets exactly one answer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::resident {

constexpr uint8_t kChannelVersion = 1;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kMaxText = 512;
constexpr std::size_t kMaxMessage = kHeaderSize + kMaxText;
// The presence answer of hello (AL = FFh of the multiplex call).
constexpr uint16_t kPresent = 0xFF;

enum class Kind : uint8_t {
  hello = 1,        // answer: value FFh; the segment comes with it
  host_begin = 2,   // a quorvel runs on this connection (capture goes off)
  host_end = 3,
  load_commit = 4,  // the layout, form record, name and settings in the segment are complete
  hot_key_commit = 5,
  capture_on = 6,
  capture_off = 7,
  advance = 8,      // the paper to the top of the next form
  stop = 9,         // uninstall
  status = 10,
  panel_status = 11,  // answer: the status bits and what the panel shows (panel_status.h)
  answer = 0x80,    // value: kAccepted or kRefused, text: why or what
};

constexpr uint16_t kAccepted = 0, kRefused = 1;

// Status answer value bits.
namespace status_bits {
constexpr uint16_t kCaptureOn = 1, kHostActive = 2, kJobInProgress = 4, kPortHeld = 8, kFormLoaded = 16;
}

struct Message {
  Kind kind = Kind::answer;
  uint16_t value = 0;
  std::string text;
  bool operator==(const Message&) const = default;
};

std::vector<uint8_t> encode(const Message& m);
// Nothing when the packet is not a well-formed message of this version.
std::optional<Message> decode(std::span<const uint8_t> packet);
bool is_request(Kind k);

}  // namespace platform::resident
