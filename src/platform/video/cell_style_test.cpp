#include "platform/video/cell_style.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string sgr_from_reset(uint8_t attr, bool colour, bool blink) {
  std::string out;
  append_sgr_change(out, CellStyle{}, false, style_for_attribute(attr, colour, blink));
  return out;
}

TEST(CellStyle, ColourAttributes) {
  struct Case {
    uint8_t attr;
    bool blink_enabled;
    const char* sgr;
  };
  const Case cases[] = {
      {0x17, true, "\x1b[0;37;44m"},    // light grey on blue
      {0x1F, true, "\x1b[0;97;44m"},    // white: the high-intensity grey
      {0x71, true, "\x1b[0;34;47m"},    // blue on light grey
      {0x74, true, "\x1b[0;31;47m"},    // red on light grey
      {0x1E, true, "\x1b[0;93;44m"},    // yellow is bright brown
      {0x06, true, "\x1b[0;33;40m"},    // brown
      {0x1B, true, "\x1b[0;96;44m"},    // light cyan
      {0x08, true, "\x1b[0;90;40m"},    // dark grey
      {0x83, true, "\x1b[0;5;36;40m"},  // top bit blinks while blink is enabled
      {0x83, false, "\x1b[0;36;100m"},  // else it brightens the background
      {0xF0, false, "\x1b[0;30;107m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr_from_reset(c.attr, true, c.blink_enabled), c.sgr) << std::hex << int(c.attr);
}

TEST(CellStyle, MonochromeAttributes) {
  struct Case {
    uint8_t attr;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[m"},      {0x0F, "\x1b[0;1m"},   {0x70, "\x1b[0;7m"},  {0x01, "\x1b[0;4m"},
      {0x09, "\x1b[0;1;4m"}, {0x00, "\x1b[0;8m"},   {0x87, "\x1b[0;5m"},  {0xF0, "\x1b[0;5;7m"},
      {0x71, "\x1b[0;7m"},   {0x17, "\x1b[m"},      {0x1F, "\x1b[0;1m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr_from_reset(c.attr, false, true), c.sgr) << std::hex << int(c.attr);
}

TEST(CellStyle, ChangesSendOnlyTheDifference) {
  struct Case {
    uint8_t from;
    uint8_t to;
    bool colour;
    const char* sgr;
  };
  const Case cases[] = {
      {0x17, 0x17, true, ""},
      {0x17, 0x1F, true, "\x1b[97m"},
      {0x17, 0x71, true, "\x1b[34;47m"},
      {0x97, 0x17, true, "\x1b[25m"},
      {0x0F, 0x07, false, "\x1b[m"},      // monochrome terminals get a reset, not 22
      {0x07, 0x70, false, "\x1b[0;7m"},
      {0x17, 0x07, false, ""},            // both look normal in monochrome
  };
  for (const Case& c : cases) {
    std::string out;
    append_sgr_change(out, style_for_attribute(c.from, c.colour, true), true, style_for_attribute(c.to, c.colour, true));
    EXPECT_EQ(out, c.sgr) << std::hex << int(c.from) << "->" << int(c.to);
  }
}

}  // namespace
}  // namespace platform
