#pragma once
// The panel's link to the running resident over the channel.
#include <memory>
#include <string>

#include "kelix/panel/panel.h"
#include "platform/resident/channel_client.h"

namespace kelix {

class ChannelPanelLink final : public PanelLink {
 public:
  explicit ChannelPanelLink(std::unique_ptr<platform::resident::ChannelClient> client);
  // Nothing when no resident answers in the per-user directory `dir`.
  static std::unique_ptr<ChannelPanelLink> connect(const std::string& dir);

  std::optional<PanelStatus> status() override;
  std::optional<LinkAnswer> set_capture(bool on) override;
  std::optional<LinkAnswer> advance() override;
  std::optional<LinkAnswer> uninstall() override;

 private:
  std::optional<LinkAnswer> ask(platform::resident::Kind kind);
  std::unique_ptr<platform::resident::ChannelClient> client_;
};

}  // namespace kelix
