// The panel status answer's decoder on any answer text: it never reads
// outside the text, and whatever it accepts encodes back to the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/resident/panel_status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::resident;
  if (size < 2) return 0;
  Message m;
  m.kind = Kind::answer;
  m.value = static_cast<uint16_t>(data[0] | (data[1] << 8));
  m.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  if (std::optional<PanelStatusAnswer> a = decode_panel_status(m)) {
    if (encode_panel_status(*a) != m) std::abort();
  }
  return 0;
}
