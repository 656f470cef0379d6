#include "kelix/panel/panel.h"

#include <cctype>

#include "kelix/resident/texts.h"

namespace kelix {

namespace {

uint16_t in_capitals(uint16_t key) {
  if (key < 256) return static_cast<uint16_t>(std::toupper(key));
  return key;
}

void show_box(PanelSession& s, std::string text, bool ask = false, MessageBox::Then then = MessageBox::Then::nothing) {
  s.box = MessageBox{std::move(text), ask, then};
}

// The resident went away: say so; the panel closes on the next key.
void lost_resident(PanelSession& s) { show_box(s, kNotRunning, false, MessageBox::Then::close_panel); }

void take_status(PanelSession& s, PanelStatus status) {
  s.status = std::move(status);
  // A terminal without colours is the monochrome adapter: its attribute set
  // replaces whatever the settings block holds, every time.
  if (s.monochrome) s.status.screen.apply_monochrome_attributes();
}

// Asks the resident for its state again after a request; false when it is gone.
bool refresh(PanelSession& s) {
  std::optional<PanelStatus> status = s.link->status();
  if (!status) {
    lost_resident(s);
    return false;
  }
  take_status(s, std::move(*status));
  return true;
}

void toggle_capture(PanelSession& s) {
  const bool on = !s.status.capture_on;
  std::optional<LinkAnswer> a = s.link->set_capture(on);
  if (!a) return lost_resident(s);
  if (!refresh(s)) return;
  if (!a->accepted) return show_box(s, a->text);
  if (on) show_box(s, kAlignPrinter);
}

void ask_advance(PanelSession& s) {
  if (!s.status.capture_on) return show_box(s, kCaptureNotOn);
  show_box(s, kAdvanceQuestion, true, MessageBox::Then::advance_on_yes);
}

void advance(PanelSession& s) {
  std::optional<LinkAnswer> a = s.link->advance();
  if (!a) return lost_resident(s);
  if (!refresh(s)) return;
  if (!a->accepted) show_box(s, a->text);
}

PanelOutcome uninstall(PanelSession& s) {
  std::optional<LinkAnswer> a = s.link->uninstall();
  if (!a) {
    lost_resident(s);
    return PanelOutcome::Stay;
  }
  if (a->accepted) return PanelOutcome::Uninstalled;
  show_box(s, a->text.empty() ? std::string(kCannotUninstall) : a->text);
  return PanelOutcome::Stay;
}

PanelOutcome answer_box(PanelSession& s, uint16_t key) {
  const MessageBox box = *s.box;
  s.box.reset();
  switch (box.then) {
    case MessageBox::Then::close_panel: return PanelOutcome::Closed;
    case MessageBox::Then::advance_on_yes:
      if (in_capitals(key) == 'Y') advance(s);
      return PanelOutcome::Stay;
    case MessageBox::Then::nothing: return PanelOutcome::Stay;
  }
  return PanelOutcome::Stay;
}

}  // namespace

PanelSession open_panel(PanelLink& link, const platform::Display& screen, bool monochrome) {
  PanelSession s;
  s.link = &link;
  s.monochrome = monochrome;
  s.under = screen;
  s.cursor_under = screen.cursor_shape;
  take_status(s, PanelStatus{});
  if (!refresh(s)) return s;
  // Nothing can be captured without a form.
  if (s.status.form_name.empty() && s.status.capture_on) {
    if (s.link->set_capture(false)) {
      refresh(s);
    } else {
      lost_resident(s);
    }
  }
  return s;
}

PanelOutcome handle_panel_key(PanelSession& s, uint16_t key) {
  if (s.box) return answer_box(s, key);
  switch (key) {
    case panel_keys::kEsc: return PanelOutcome::Closed;
    case panel_keys::kF2: toggle_capture(s); break;
    case panel_keys::kF3: ask_advance(s); break;
    case panel_keys::kF4: return uninstall(s);
    default: break;  // F1 and every other key: nothing
  }
  return PanelOutcome::Stay;
}

}  // namespace kelix
