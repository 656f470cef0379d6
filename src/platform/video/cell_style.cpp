#include "platform/video/cell_style.h"

#include <array>

namespace platform {

int ansi_colour(int pc_colour) {
  static constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcToAnsi[pc_colour & 7] | (pc_colour & 8);
}

CellStyle style_for_attribute(uint8_t attr, bool colour, bool blink_enabled) {
  CellStyle s;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & (blink_enabled ? 0x07 : 0x0F);
  s.blink = blink_enabled && (attr & 0x80) != 0;
  if (colour) {
    s.fg = static_cast<int8_t>(ansi_colour(fg));
    s.bg = static_cast<int8_t>(ansi_colour(bg));
    return s;
  }
  const int fg3 = fg & 7;
  const int bg3 = bg & 7;
  s.bold = (fg & 8) != 0;
  if (fg3 == 0 && bg3 == 0) {
    s.conceal = true;
  } else if (bg3 == 7 && fg3 != 7) {
    // 70h, and the colour attributes drawn on a light grey bar (71h, 74h).
    s.reverse = true;
  } else if (fg3 == 1 && bg3 == 0) {
    s.underline = true;
  }
  return s;
}

namespace {

void add_param(std::string& params, int value) {
  if (!params.empty()) params += ';';
  params += std::to_string(value);
}

void add_fg(std::string& p, int fg) { add_param(p, fg < 8 ? 30 + fg : 90 + (fg - 8)); }
void add_bg(std::string& p, int bg) { add_param(p, bg < 8 ? 40 + bg : 100 + (bg - 8)); }

// Everything `to` needs after a reset.
std::string params_from_reset(const CellStyle& to) {
  std::string p = "0";
  if (to.bold) add_param(p, 1);
  if (to.underline) add_param(p, 4);
  if (to.blink) add_param(p, 5);
  if (to.reverse) add_param(p, 7);
  if (to.conceal) add_param(p, 8);
  if (to.fg >= 0) add_fg(p, to.fg);
  if (to.bg >= 0) add_bg(p, to.bg);
  return p;
}

// Only what differs. Switching a rendition off uses 22-28, so the delta is
// only offered when every change can be said that way.
bool params_delta(const CellStyle& from, const CellStyle& to, std::string& p) {
  if (to.fg < 0 && from.fg >= 0) return false;
  if (to.bg < 0 && from.bg >= 0) return false;
  if (from.bold != to.bold) add_param(p, to.bold ? 1 : 22);
  if (from.underline != to.underline) add_param(p, to.underline ? 4 : 24);
  if (from.blink != to.blink) add_param(p, to.blink ? 5 : 25);
  if (from.reverse != to.reverse) add_param(p, to.reverse ? 7 : 27);
  if (from.conceal != to.conceal) add_param(p, to.conceal ? 8 : 28);
  if (from.fg != to.fg) add_fg(p, to.fg);
  if (from.bg != to.bg) add_bg(p, to.bg);
  return true;
}

}  // namespace

void append_sgr_change(std::string& out, const CellStyle& from, bool from_known, const CellStyle& to) {
  if (from_known && from == to) return;
  std::string best = params_from_reset(to);
  if (from_known) {
    std::string delta;
    // Monochrome terminals of the VT100 family know no 22-28: reset there.
    const bool colour_terminal = to.fg >= 0;
    if (colour_terminal && params_delta(from, to, delta) && delta.size() < best.size()) best = delta;
  }
  if (best == "0") best.clear();  // ESC [ m is the reset
  out += "\x1b[";
  out += best;
  out += 'm';
}

}  // namespace platform
