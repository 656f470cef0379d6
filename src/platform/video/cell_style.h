#pragma once
// The look of a PC text attribute on a terminal, and the SGR sequence that
// changes the terminal from one look to another.
#include <cstdint>
#include <string>

namespace platform {

struct CellStyle {
  // ANSI colour numbers 0-7, plus 8 for the high-intensity half; -1 when the
  // terminal shows no colour.
  int8_t fg = -1;
  int8_t bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  bool conceal = false;
  bool operator==(const CellStyle&) const = default;
};

// Colour: foreground and background as the 16 PC colours; the attribute's top
// bit is blink while blink is enabled, else the bright half of the background.
// Monochrome: as the monochrome adapter shows it (07h normal, 0Fh bright,
// 70h reverse, 01h underline, 00h nothing visible).
CellStyle style_for_attribute(uint8_t attr, bool colour, bool blink_enabled);

// Appends the SGR sequence that turns `from` into `to` (nothing when equal).
// `from_known` false: the terminal's state is unknown, so it starts from a reset.
void append_sgr_change(std::string& out, const CellStyle& from, bool from_known, const CellStyle& to);

// The ANSI colour number of PC colour 0-15 (blue and red, cyan and brown swap places).
int ansi_colour(int pc_colour);

}  // namespace platform
