// The shortening of scrolling output must leave the screen exactly as the
// whole output does: both go into a small libvterm screen and are compared
// cell for cell. The first byte is fed first (a screen left in some state).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kelix/host/grid.h"
#include "kelix/host/output_skip.h"
#include "kelix/host/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kRows = 4, kCols = 12;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t split = size > 0 ? data[0] % (size + 1) : 0;
  const std::string_view setup = all.substr(0, split), chunk = all.substr(split);
  kelix::host::StreamPosition position;
  position.feed(setup);
  kelix::host::ScreenModel whole(kRows, kCols), shortened(kRows, kCols);
  whole.feed(setup.data(), setup.size());
  shortened.feed(setup.data(), setup.size());
  // The host asks only between sequences and with the whole screen scrolling;
  // the setup must not have set a region or margins.
  if (!position.between_sequences() || setup.find("\x1b[") != std::string_view::npos) return 0;
  const kelix::host::OutputSkip skip = kelix::host::find_output_skip(chunk, kRows);
  whole.feed(chunk.data(), chunk.size());
  shortened.feed(skip.replacement.data(), skip.replacement.size());
  shortened.feed(chunk.data() + skip.skipped, chunk.size() - skip.skipped);
  kelix::host::Grid a, b;
  whole.copy_to(a);
  shortened.copy_to(b);
  if (!(a.cells == b.cells) || a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col) __builtin_trap();
  return 0;
}
