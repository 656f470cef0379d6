#pragma once
// The answer to the panel's status request: the status bits as the answer's
// value, and in its text the screen part of the settings block in use (22
// bytes), then the loaded form's name (empty when none), a NUL and the hot
// key's name.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/resident/messages.h"

namespace platform::resident {

constexpr std::size_t kPanelScreenSize = 22;
constexpr std::size_t kMaxFormName = 8, kMaxHotKeyName = 19;

struct PanelStatusAnswer {
  uint16_t bits = 0;  // status_bits
  std::array<uint8_t, kPanelScreenSize> screen{};
  std::string form_name;
  std::string hot_key_name;
  bool operator==(const PanelStatusAnswer&) const = default;
};

// Names longer than their areas are cut, and a name ends at a NUL.
Message encode_panel_status(const PanelStatusAnswer& a);
// Nothing when `m` is not a well-formed panel status answer.
std::optional<PanelStatusAnswer> decode_panel_status(const Message& m);

}  // namespace platform::resident
