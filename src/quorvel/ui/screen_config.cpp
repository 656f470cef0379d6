// The screen configuration: attribute shorthands, start-up detection of the
// monochrome adapter, the border and the blink bit.
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

using records::ScreenConfig;

constexpr uint16_t kVideoModeBits = 0x0030;  // equipment word bits 4-5; both set: monochrome
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kDirectOutput = 1;
constexpr uint8_t kMonoCursorStart = 11, kMonoCursorEnd = 12;
constexpr uint8_t kMonoMenuNormal = 0x07, kMonoMenuHighlight = 0x70;

// Every entry from 0 up to the one whose attribute is 0 (which keeps it):
// the normal menu attribute becomes 07h, anything else 70h.
void recolour_menu_table(MenuTable& table, uint8_t colour_normal) {
  for (MenuEntry& e : table) {
    if (e.attr == 0) break;
    e.attr = e.attr == colour_normal ? kMonoMenuNormal : kMonoMenuHighlight;
  }
}

}  // namespace

uint8_t attr_normal(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kNormal); }
uint8_t attr_reverse(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kReverse); }
uint8_t attr_bright(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kBright); }
uint8_t attr_frame(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kFrame); }
uint8_t attr_message(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kMessage); }
uint8_t attr_label(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kLabel); }
uint8_t attr_entry(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kEntry); }
uint8_t attr_prompt(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kPrompt); }
uint8_t attr_title(const Quorvel& q) { return q.screen.config.attr(ScreenConfig::kTitle); }

void screen_init(Quorvel& q) {
  ScreenState& s = q.screen;
  if ((q.machine.equipment_word() & kVideoModeBits) == kVideoModeBits) {
    s.monochrome_adapter = true;
    s.config.set_display_segment(kMonochromeSegment);
    s.config.set_output_method(kDirectOutput);
    s.config.set_cursor(kMonoCursorStart, kMonoCursorEnd);
  }
  if (s.monochrome_adapter || q.shell.mono_requested) {
    s.config.apply_monochrome_attributes();
    recolour_menu_table(q.shell.menu_table, s.menu_attr_normal);
    s.menu_attr_normal = kMonoMenuNormal;
    s.menu_attr_help = kMonoMenuHighlight;
  }
}

void set_border(Quorvel& q, uint8_t colour) { q.machine.display.border = colour; }

void blink_on(Quorvel& q) {
  if (!q.screen.monochrome_adapter) q.machine.display.blink_enabled = true;
}

}  // namespace qv
