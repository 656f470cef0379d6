/*
 * Packs the panel's status into an answer's text and takes it apart again. The encoder cuts names
 * to their limits, so that what it writes passes the decoder's checks, which refuse instead of
 * cutting.
 */
#include "platform/resident/panel_status.h"

#include <algorithm>
#include <cstring>

namespace platform::resident {

namespace {

std::string bounded(const std::string& name, std::size_t limit) {
  // Without a NUL find gives npos, the largest value, and the limit wins.
  return name.substr(0, std::min(name.find('\0'), limit));
}

}  // namespace

Message encode_panel_status(const PanelStatusAnswer& a) {
  std::string text(reinterpret_cast<const char*>(a.screen.data()), a.screen.size());
  text += bounded(a.form_name, kMaxFormName);
  text += '\0';
  text += bounded(a.hot_key_name, kMaxHotKeyName);
  return {Kind::answer, a.bits, text};
}

std::optional<PanelStatusAnswer> decode_panel_status(const Message& m) {
  // The shortest valid text is 23 bytes: the screen, then the NUL between two empty names.
  if (m.kind != Kind::answer || m.text.size() < kPanelScreenSize + 1) return std::nullopt;
  PanelStatusAnswer a;
  a.bits = m.value;
  std::memcpy(a.screen.data(), m.text.data(), kPanelScreenSize);
  // The search for the separator starts behind the screen bytes, since these may contain NULs
  // themselves.
  const std::string names = m.text.substr(kPanelScreenSize);
  const std::size_t nul = names.find('\0');
  if (nul == std::string::npos) return std::nullopt;
  a.form_name = names.substr(0, nul);
  a.hot_key_name = names.substr(nul + 1);
  // The names are code page 437 text; only NUL cannot be part of one.
  if (a.form_name.size() > kMaxFormName || a.hot_key_name.size() > kMaxHotKeyName ||
      a.hot_key_name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return a;
}

}  // namespace platform::resident
