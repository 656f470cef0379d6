// The custom screen editor's two choosers: a blank from the form's list and
// a colour from the sixteen backgrounds and foregrounds.
#include <algorithm>
#include <string>

#include "quorvel/designer/screen_editor_parts.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The inside of the box is rows 4 to 21 and columns 5 to 55, which the 18 lines and the 51-column
// bar fill exactly. Moving an edge means changing the line and bar constants with it.
constexpr int kListTop = 3, kListLeft = 4, kListBottom = 22, kListRight = 56;
constexpr int kFirstLine = 4, kLines = 18;
constexpr int kBarLeft = 5, kBarWidth = 51;
constexpr int kPlacedMarkCol = 5, kNameCol = 6;

// The saved region is one cell larger on each side than the box, which runs over rows 2 to 19 and
// columns 3 to 26. That leaves rows 3 to 18, one for each of the 16 colours.
constexpr int kColourTop = 1, kColourLeft = 2, kColourBottom = 20, kColourRight = 27;
constexpr int kColourFirstLine = 3, kColourCount = 16;
const char* const kColourNames[16] = {"BLACK", "BLUE",     "GREEN",    "CYAN",    "RED",        "MAGENTA",
                                      "BROWN", "WHITE",    "GRAY",     "LT_BLUE", "LT_GREEN",   "LT_CYAN",
                                      "LT_RED", "LT_MAGENTA", "YELLOW", "HIGH_WHITE"};
constexpr uint8_t kMarker = 16;

// The table position of list line `i`.
int list_slot(const Quorvel& q, int mode, int i) {
  return mode == 2 ? q.entry.entry_order[static_cast<std::size_t>(i + 1)] : i;
}

// Clears all 18 lines first, so a short last page leaves no names of the previous page behind. The
// star shows in modes 0 and 1 which blanks are placed, the same flag acceptable() tests on Enter.
void draw_list(Quorvel& q, int mode, int first, int count) {
  fill_window(q, kFirstLine, kBarLeft, kFirstLine + kLines - 1, kListRight - 1, attr_normal(q));
  for (int line = 0; line < kLines && first + line < count; ++line) {
    const records::BlankRecord& b = q.blanks[list_slot(q, mode, first + line)];
    if (mode != 2 && b.on_custom_screen() != 0) put_char(q, kFirstLine + line, kPlacedMarkCol, attr_normal(q), '*');
    // The name is cut to 50 characters, ending in column 55, so it cannot run over the right edge
    // of the box.
    put_text(q, kFirstLine + line, kNameCol, attr_normal(q), b.name().substr(0, kBarWidth - 1));
  }
}

// Mode 2 passes both tests, since its list comes from the entry order.
bool acceptable(Quorvel& q, int mode, int slot) {
  const bool placed = q.blanks[slot].on_custom_screen() != 0;
  if (mode == 0 && !placed) {
    show_message(q, msg::kBlankNotOnScreen);
    return false;
  }
  if (mode == 1 && placed) {
    show_message(q, msg::kBlankAlreadyOnScreen);
    return false;
  }
  return true;
}

void draw_colour_line(Quorvel& q, int i, int background, bool choosing_background) {
  const int row = kColourFirstLine + i;
  if (choosing_background) {
    const uint8_t sample = static_cast<uint8_t>(i << 4);
    put_char_run(q, row, 6, sample, ' ', 20);
    // The sample's own text must stay readable: dark backgrounds (0, 1, 8 and 9) get foreground 7,
    // the others 0. Background 9 gives 0x97, background 10 gives 0xA0.
    const uint8_t text = static_cast<uint8_t>(sample | (i % 8 < 2 ? 0x07 : 0x00));
    put_text(q, row, 11, text, kColourNames[i % 8]);
  } else {
    const uint8_t a = static_cast<uint8_t>((background << 4) | i);
    put_char_run(q, row, 6, a, ' ', 20);
    put_text(q, row, 11, a, kColourNames[i]);
  }
}

// One list of sixteen colours; the chosen line or -1.
int pick_line(Quorvel& q, int background, bool choosing_background) {
  fill_window(q, kColourFirstLine, 4, kColourFirstLine + kColourCount - 1, 25, attr_normal(q));
  for (int i = 0; i < kColourCount; ++i) draw_colour_line(q, i, background, choosing_background);
  int line = 0;
  for (;;) {
    put_char(q, kColourFirstLine + line, 4, attr_bright(q), '-');
    put_char(q, kColourFirstLine + line, 5, attr_bright(q), kMarker);
    const uint16_t k = read_key_fresh(q);
    // The marker is wiped before the key is acted on, so it does not stay behind on the line being
    // left.
    put_char_run(q, kColourFirstLine + line, 4, attr_normal(q), ' ', 2);
    if (k == key::kEsc) return -1;
    if (k == key::kEnter) return line;
    if (k == key::kUp) line = (line + kColourCount - 1) % kColourCount;
    if (k == key::kDown) line = (line + 1) % kColourCount;
  }
}

}  // namespace

int choose_blank(Quorvel& q, int start, int mode) {
  const int count = mode == 2 ? q.entry.entry_count : used_blank_count(q.blanks);
  // An empty list returns the same -1 as Esc, before anything is saved or drawn.
  if (count <= 0) return -1;
  SavedRegion saved = save_region(q, kListTop, kListLeft, kListBottom, kListRight, 0);
  if (!saved) {
    show_message(q, msg::kNoMemory);
    return -1;
  }
  fill_window(q, kListTop, kListLeft, kListBottom, kListRight, attr_normal(q));
  draw_double_box(q, kListTop, kListLeft, kListBottom, kListRight, attr_bright(q));
  int current = std::clamp(start, 0, count - 1);
  int first = current - current % kLines;
  int chosen = -1;
  draw_list(q, mode, first, count);
  for (;;) {
    const int row = kFirstLine + current - first;
    paint_attr(q, row, kBarLeft, attr_reverse(q), kBarWidth);
    const uint16_t k = read_key_fresh(q);
    paint_attr(q, row, kBarLeft, attr_normal(q), kBarWidth);
    if (k == key::kEsc) break;
    if (k == key::kEnter) {
      const int slot = list_slot(q, mode, current);
      // A refused blank leaves the list open on the same line, and the next turn paints the bar
      // again.
      if (!acceptable(q, mode, slot)) continue;
      chosen = mode == 2 ? current + 1 : slot;
      break;
    }
    int to = current;
    if (k == key::kUp) to = current - 1;
    if (k == key::kDown) to = current + 1;
    if (k == key::kPgUp) to = current - kLines;
    if (k == key::kPgDn) to = current + kLines;
    if (k == key::kCtrlPgUp) to = 0;
    if (k == key::kCtrlPgDn) to = count - 1;
    current = std::clamp(to, 0, count - 1);
    int new_first = first;
    if (current < first) new_first = k == key::kUp ? current : current - current % kLines;
    if (current >= first + kLines) new_first = k == key::kDown ? current - kLines + 1 : current - current % kLines;
    if (new_first != first) {
      first = new_first;
      draw_list(q, mode, first, count);
    }
  }
  // Both ways out of the loop are breaks, so the screen under the list is put back on Esc and on a
  // choice alike.
  restore_region(q, kListTop, kListLeft, kListBottom, kListRight, 0, std::move(saved));
  return chosen;
}

int pick_colour(Quorvel& q) {
  SavedRegion saved = save_region(q, kColourTop, kColourLeft, kColourBottom, kColourRight, 0);
  if (!saved) {
    show_message(q, msg::kNoMemory);
    return -1;
  }
  fill_window(q, kColourTop, kColourLeft, kColourBottom, kColourRight, attr_normal(q));
  draw_double_box(q, kColourTop + 1, kColourLeft + 1, kColourBottom - 1, kColourRight - 1, attr_bright(q));
  int result = -1;
  // The background argument is not used for this list; the second list shows its samples on the
  // background chosen here. Esc in either list leaves the result at -1.
  const int background = pick_line(q, 0, true);
  if (background >= 0) {
    const int foreground = pick_line(q, background, false);
    if (foreground >= 0) result = foreground + 16 * background;
  }
  restore_region(q, kColourTop, kColourLeft, kColourBottom, kColourRight, 0, std::move(saved));
  return result;
}

}  // namespace qv
