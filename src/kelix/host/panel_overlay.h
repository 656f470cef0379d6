#pragma once
// The panel as the host shows it: it draws into an 80 x 25 display that
// starts empty (character 0, attribute 0) at each opening; the cells it drew
// are laid over the shell's screen, centred on it.
#include <cstdint>

#include "kelix/host/grid.h"
#include "platform/video/display.h"

namespace kelix::host {

class PanelScreen {
 public:
  virtual ~PanelScreen() = default;
  virtual void open(platform::Display& screen) = 0;
  // A PC key code; false when the panel has closed.
  virtual bool key(uint16_t code, platform::Display& screen) = 0;
};

// A stand-in with the panel's frame and title; Esc closes it.
class PlaceholderPanel final : public PanelScreen {
 public:
  void open(platform::Display& screen) override;
  bool key(uint16_t code, platform::Display& screen) override;
};

// Lays the drawn cells of `panel` over `grid`.
void compose_panel(const platform::Display& panel, Grid& grid);

}  // namespace kelix::host
