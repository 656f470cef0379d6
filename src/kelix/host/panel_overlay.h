#pragma once
// The panel as the host shows it: it draws into an 80 x 25 display that
// starts empty (character 0, attribute 0) at each opening; the cells it drew
// are laid over the shell's screen, centred on it.
#include <cstdint>
#include <optional>

#include "kelix/host/grid.h"
#include "kelix/panel/panel.h"
#include "platform/video/display.h"

namespace kelix::host {

class PanelScreen {
 public:
  virtual ~PanelScreen() = default;
  virtual void open(platform::Display& screen) = 0;
  // A PC key code; false when the panel has closed.
  virtual bool key(uint16_t code, platform::Display& screen) = 0;
};

// The panel model, asking the resident through `link`.
class ModelPanel final : public PanelScreen {
 public:
  explicit ModelPanel(PanelLink& link) : link_(link) {}
  void open(platform::Display& screen) override;
  bool key(uint16_t code, platform::Display& screen) override;

 private:
  void redraw(platform::Display& screen) const;
  PanelLink& link_;
  std::optional<PanelSession> session_;
};

// Lays the drawn cells of `panel` over `grid`.
void compose_panel(const platform::Display& panel, Grid& grid);

}  // namespace kelix::host
