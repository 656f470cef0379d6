#pragma once
// kelix's own screen settings, in use until a form has been loaded.
#include <algorithm>

#include "records/settings_block.h"

namespace kelix {

// quorvel's colour defaults with a prompt in blue on white and no file mark.
inline records::ScreenConfig default_screen_config() {
  records::ScreenConfig c = records::ScreenConfig::colour_defaults();
  c.set_attr(records::ScreenConfig::kPrompt, 0x79);
  std::fill_n(c.bytes.begin() + records::ScreenConfig::kReserved, 3, uint8_t{0});
  return c;
}

}  // namespace kelix
