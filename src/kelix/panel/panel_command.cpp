#include "kelix/panel/panel_command.h"

#include <unistd.h>

#include <iostream>

#include "kelix/panel/channel_panel_link.h"
#include "kelix/panel/panel.h"
#include "kelix/resident/texts.h"
#include "platform/machine/terminal_keyboard.h"
#include "platform/resident/resident_dir.h"
#include "platform/video/terminal_caps.h"
#include "platform/video/tty_front_end.h"

namespace kelix {

namespace {

constexpr uint16_t kCtrlC = 3;

platform::Display blank_screen() {
  platform::Display d;
  for (int row = 0; row < platform::Display::kRows; ++row) {
    for (int col = 0; col < platform::Display::kCols; ++col) {
      d.ch(row, col) = ' ';
      d.attr(row, col) = 0x07;
    }
  }
  return d;
}

}  // namespace

int run_panel_command() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "kelix: the panel needs a terminal for standard input and output\n";
    return 1;
  }
  std::unique_ptr<ChannelPanelLink> link = ChannelPanelLink::connect(platform::resident::resident_dir_path());
  if (!link) {
    std::cerr << "kelix: " << kNotRunning << "\n";
    return 1;
  }
  // The front end outlives the keyboard that reads through it, and gives the
  // terminal back when it goes (also on a terminating signal).
  platform::TtyFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, platform::detect_caps_from_environment());
  if (!front_end.ok()) {
    std::cerr << "kelix: cannot set up the terminal\n";
    return 1;
  }
  platform::TerminalKeyboard keyboard(STDIN_FILENO, front_end);
  const platform::Display under = blank_screen();
  PanelSession session = open_panel(*link, under, !front_end.colour());
  platform::Display screen = under;
  for (;;) {
    screen = under;
    draw_panel(session, screen);
    front_end.present(screen);
    const uint16_t key = keyboard.wait_key();
    // In a terminal of its own Ctrl+C leaves the panel as Esc does.
    const PanelOutcome outcome = handle_panel_key(session, key == kCtrlC && !session.box ? panel_keys::kEsc : key);
    if (outcome != PanelOutcome::Stay) break;
  }
  restore_under_panel(session, screen);
  front_end.present(screen);
  return 0;
}

}  // namespace kelix
