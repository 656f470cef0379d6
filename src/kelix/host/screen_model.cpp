/*
 * Wraps a libvterm terminal as the shell's screen. Bytes pass through the UTF-8 cleaner into
 * libvterm, which calls back during the write with cursor moves, cursor visibility and replies;
 * these are kept in the object until copy_to() and take_replies() hand them on. Cells are not
 * mirrored here but read from libvterm at each copy.
 */
#include "kelix/host/screen_model.h"

#include <vterm.h>

namespace kelix::host {

namespace {

int on_movecursor(VTermPos pos, VTermPos, int visible, void* user) {
  static_cast<ScreenModel*>(user)->on_cursor(pos.row, pos.col, visible != 0);
  return 1;
}

int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<ScreenModel*>(user)->on_cursor_visible(val->boolean != 0);
  return 1;
}

void on_output(const char* s, size_t len, void* user) { static_cast<ScreenModel*>(user)->on_reply(s, len); }

// The slots go by position: the third is movecursor and the fourth settermprop.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, on_movecursor, on_settermprop, nullptr, nullptr, nullptr, nullptr,
};

Colour colour_of(const VTermColor& c, bool foreground) {
  // The default test comes first because a default colour also carries a concrete value, which
  // would otherwise be turned into a palette index.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return Colour{};
  if (VTERM_COLOR_IS_INDEXED(&c)) return Colour{false, c.indexed.idx};
  return Colour{false, nearest_palette_index(c.rgb.red, c.rgb.green, c.rgb.blue)};
}

}  // namespace

ScreenModel::ScreenModel(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_output_set_callback(vt_, on_output, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are in place, so what it reports reaches this object.
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

void ScreenModel::feed(const char* bytes, std::size_t n) {
  cleaned_.clear();
  cleaner_.clean(std::string_view(bytes, n), cleaned_);
  if (!cleaned_.empty()) vterm_input_write(vt_, cleaned_.data(), cleaned_.size());
}

void ScreenModel::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  VTermPos pos;
  // A smaller screen can move the cursor, so its place is read back rather than left to a
  // callback.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  cursor_row_ = pos.row;
  cursor_col_ = pos.col;
}

void ScreenModel::on_cursor(int row, int col, bool visible) {
  cursor_row_ = row;
  cursor_col_ = col;
  cursor_visible_ = visible;
}

void ScreenModel::copy_to(Grid& grid) const {
  if (grid.rows != rows_ || grid.cols != cols_) grid = Grid(rows_, cols_);
  VTermScreenCell vc;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      GridCell& cell = grid.at(r, c);
      if (!vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc)) {
        cell = GridCell{};
        continue;
      }
      // The grid is reused between copies; without this, marks of a longer earlier cell would stay
      // behind a shorter one.
      cell.chars.fill(0);
      // The right half of a wide character reads as (uint32_t)-1.
      const bool right_half = vc.chars[0] == static_cast<uint32_t>(-1);
      for (std::size_t i = 0; i < GridCell::kMaxChars && !right_half && vc.chars[i] != 0; ++i) {
        cell.chars[i] = vc.chars[i];
      }
      // A wide character takes two cells: the left one has width 2, the right one no characters
      // and width 0.
      cell.width = right_half ? 0 : static_cast<uint8_t>(vc.width);
      uint8_t rend = 0;
      if (vc.attrs.bold) rend |= rendition::kBold;
      // Double is tested first, as any underline would satisfy the next test.
      if (vc.attrs.underline == VTERM_UNDERLINE_DOUBLE) rend |= rendition::kDoubleUnderline;
      else if (vc.attrs.underline) rend |= rendition::kUnderline;
      if (vc.attrs.italic) rend |= rendition::kItalic;
      if (vc.attrs.blink) rend |= rendition::kBlink;
      if (vc.attrs.reverse) rend |= rendition::kReverse;
      if (vc.attrs.strike) rend |= rendition::kStrike;
      cell.renditions = rend;
      cell.fg = colour_of(vc.fg, true);
      cell.bg = colour_of(vc.bg, false);
    }
  }
  grid.cursor_row = cursor_row_;
  grid.cursor_col = cursor_col_;
  grid.cursor_visible = cursor_visible_;
}

std::string ScreenModel::take_replies() {
  std::string r;
  r.swap(replies_);
  return r;
}

}  // namespace kelix::host
