#pragma once
// kelix's own screen settings, in use until a form has been loaded.
#include "records/settings_block.h"

namespace kelix {

inline records::ScreenConfig default_screen_config() {
  records::ScreenConfig c;
  c.set_cursor(6, 7);
  const uint8_t attrs[9] = {0x17, 0x71, 0x1F, 0x1B, 0x74, 0x1E, 0x1F, 0x79, 0x1A};
  for (std::size_t i = 0; i < 9; ++i) c.set_attr(i, attrs[i]);
  c.set_attr_spare(0x1F);
  c.set_display_segment(0xB800);
  c.set_output_method(2);
  return c;
}

}  // namespace kelix
