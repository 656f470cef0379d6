// The channel's message decoder on any packet: it never reads outside the
// packet, and whatever it accepts encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/resident/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::resident;
  std::optional<Message> m = decode(std::span<const uint8_t>(data, size));
  if (m) {
    const std::vector<uint8_t> again = encode(*m);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  }
  return 0;
}
