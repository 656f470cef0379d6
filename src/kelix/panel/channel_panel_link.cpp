/*
 * Turns the panel's requests into messages to the resident and the replies into the panel's own
 * types. Status has its own decoding into flags, names and screen bytes; the other requests share
 * one helper that reads acceptance and text. A missing reply becomes nothing, which the panel
 * takes as the resident being gone.
 */
#include "kelix/panel/channel_panel_link.h"

#include <algorithm>

#include "platform/resident/panel_status.h"

namespace kelix {

namespace pr = platform::resident;

ChannelPanelLink::ChannelPanelLink(std::unique_ptr<pr::ChannelClient> client) : client_(std::move(client)) {}

std::unique_ptr<ChannelPanelLink> ChannelPanelLink::connect(const std::string& dir) {
  std::string error;
  std::unique_ptr<pr::ChannelClient> client = pr::ChannelClient::connect(dir, error);
  if (!client) return nullptr;
  return std::make_unique<ChannelPanelLink>(std::move(client));
}

std::optional<PanelStatus> ChannelPanelLink::status() {
  std::optional<pr::Message> m = client_->request({pr::Kind::panel_status, 0, ""});
  if (!m) return std::nullopt;
  std::optional<pr::PanelStatusAnswer> a = pr::decode_panel_status(*m);
  // An answer that does not decode counts as no answer, so the panel closes as for a lost
  // resident.
  if (!a) return std::nullopt;
  PanelStatus s;
  s.capture_on = (a->bits & pr::status_bits::kCaptureOn) != 0;
  s.host_active = (a->bits & pr::status_bits::kHostActive) != 0;
  s.job_in_progress = (a->bits & pr::status_bits::kJobInProgress) != 0;
  s.port_held = (a->bits & pr::status_bits::kPortHeld) != 0;
  s.form_name = a->form_name;
  s.hot_key_name = a->hot_key_name;
  std::copy(a->screen.begin(), a->screen.end(), s.screen.bytes.begin());
  return s;
}

std::optional<LinkAnswer> ChannelPanelLink::ask(pr::Kind kind) {
  std::optional<pr::Message> m = client_->request({kind, 0, ""});
  if (!m) return std::nullopt;
  // A refusal is still an answer, with its reason in the text.
  return LinkAnswer{m->value == pr::kAccepted, m->text};
}

std::optional<LinkAnswer> ChannelPanelLink::set_capture(bool on) {
  return ask(on ? pr::Kind::capture_on : pr::Kind::capture_off);
}

std::optional<LinkAnswer> ChannelPanelLink::advance() { return ask(pr::Kind::advance); }

std::optional<LinkAnswer> ChannelPanelLink::uninstall() { return ask(pr::Kind::stop); }

}  // namespace kelix
