#pragma once
// Helpers of the tests that draw on the screen or open pick lists: a display
// pattern that shows any byte not put back, the program's list attributes and
// where a list shows its selection bar.
#include <cstdint>

#include "quorvel/ui/pick.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace qv::ui_test {

// Every cell gets its own character and attribute, so a copy that loses or
// shifts a byte shows.
inline void fill_with_pattern(platform::Display& d, int seed = 3) {
  for (int i = 0; i < platform::Display::kBytes; ++i) {
    d.memory[i] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
  }
}

// The four attributes each caller gives a list just before use.
inline void use_program_attributes(const Quorvel& q, PickList& list) {
  list.window_attr = attr_normal(q);
  list.bar_attr = attr_reverse(q);
  list.frame_attr = attr_frame(q);
  list.title_attr = attr_title(q);
}

// The inner row (0 = top) of `list` that carries the selection bar across its
// whole width; -1 for none, -2 when more than one row does.
inline int bar_row(const harness::Session& s, const PickList& list) {
  int found = -1;
  for (int r = list.top; r <= list.bottom; ++r) {
    bool bar = true;
    for (int c = list.left; c <= list.right; ++c) bar = bar && s.attr(r, c) == list.bar_attr;
    if (bar) found = found == -1 ? r - list.top : -2;
  }
  return found;
}

}  // namespace qv::ui_test
