#pragma once
// kelix's panel: a boxed window over whatever screen is showing, from which
// capture is switched on and off, the paper advanced to the next form and the
// resident stopped. A pure model: it reads keys, asks the resident through a
// `PanelLink` and draws into display memory; the caller shows the display and
// reads the keys (`kelix panel` on its own terminal, the session host over
// the hosted program's screen).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "kelix/resident/default_settings.h"
#include "platform/video/display.h"
#include "records/settings_block.h"

namespace kelix {

// What the resident reports to the panel.
struct PanelStatus {
  bool capture_on = false;
  bool host_active = false;      // a quorvel is running
  bool job_in_progress = false;  // a capture port is printing a job
  bool port_held = false;        // a program holds a capture port open
  std::string form_name;         // empty until a form has been loaded
  std::string hot_key_name = "ALT_LEFT_SHIFT";
  // The screen part of the loaded form's settings block, else kelix's own
  // defaults; the panel takes its colours from it.
  records::ScreenConfig screen = default_screen_config();
};

// The resident's answer to a request: accepted, or refused with the reason
// to show. `text` may also carry what an accepted request has to say.
struct LinkAnswer {
  bool accepted = false;
  std::string text;
};

// The panel's way to the resident. Every call answers nothing when the
// resident is gone or did not answer in time; the panel then says so and
// closes. Implemented over the channel for `kelix panel`, by fakes in tests.
class PanelLink {
 public:
  virtual ~PanelLink() = default;
  virtual std::optional<PanelStatus> status() = 0;
  // Capture on: refused while quorvel runs or when no form (or no printed
  // blank) is there to capture into. The next character starts a new form.
  virtual std::optional<LinkAnswer> set_capture(bool on) = 0;
  // The paper of every capture port to the top of its next form, at once.
  virtual std::optional<LinkAnswer> advance() = 0;
  // Ends the resident: refused while a job is in progress or a program holds
  // a capture port open. Accepted means the resident is going away.
  virtual std::optional<LinkAnswer> uninstall() = 0;
};

// A message box over the panel. It waits for one key; with `ask` set only
// "Y" (either case) answers yes.
struct MessageBox {
  enum class Then { nothing, advance_on_yes, close_panel };
  std::string text;
  bool ask = false;
  Then then = Then::nothing;
};

// Screen regions the panel and its message box cover, rows and columns from 0.
struct PanelRegion {
  int top, left, bottom, right;
};
inline constexpr PanelRegion kPanelRegion{1, 15, 19, 67};
inline constexpr PanelRegion kMessageBoxRegion{10, 9, 13, 71};

// One open panel.
struct PanelSession {
  PanelLink* link = nullptr;
  PanelStatus status;
  bool monochrome = false;  // the terminal shows no colours: the monochrome set
  std::optional<MessageBox> box;
  // What the panel covered when it opened: the display under it (both
  // regions are taken from it) and the cursor's shape.
  platform::Display under{};
  platform::CursorShape cursor_under{};
};

enum class PanelOutcome { Stay, Closed, Uninstalled };

// Opens the panel over `screen` (saved into the session). When the resident
// does not answer, the session opens with the box "KELIX is not running." and
// closes on its key. With no form loaded capture is switched off.
PanelSession open_panel(PanelLink& link, const platform::Display& screen, bool monochrome);

// Draws the panel, and its message box when one is open, into `display` over
// whatever is there, and hides the cursor. Draw over a fresh copy of the
// screen under the panel each time.
void draw_panel(const PanelSession& session, platform::Display& display);

// Puts back the screen and cursor shape saved when the panel opened.
void restore_under_panel(const PanelSession& session, platform::Display& display);

// One key (a PC key code: characters as themselves, extended keys as scan
// code x 256). Closed and Uninstalled mean the panel has gone: the caller
// restores the screen under it.
PanelOutcome handle_panel_key(PanelSession& session, uint16_t key);

// The panel's key codes.
namespace panel_keys {
constexpr uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kEsc = 27;
}

// The texts people see.
inline constexpr const char* kPanelTitle = " QUORVEL PRINT FORMATTER ";
inline constexpr const char* kNoFormLoaded = "Return to QUORVEL ...";
inline constexpr const char* kAdvanceQuestion = "The printer will be advanced to top of next form.";
inline constexpr const char* kPressAnyKey = "Press any key to continue...";
inline constexpr const char* kAreYouSure = "Are you sure ? (Y-N)";

}  // namespace kelix
