#pragma once
// A small model of a terminal for the tests: it interprets exactly the
// sequences the renderer and the session may send and records anything it
// does not expect (writing past the last column, scrolling, moving from an
// unknown place), so a test can compare what a person would see with display
// memory. Besides the screen it keeps the modes the front end sets and puts
// back (alternate screen, auto-wrap, xterm's "meta sends escape" with its
// saved value, the cursor style, the kitty keyboard stack), answers the
// requests the front end sends as xterm does, and types Alt+letter as xterm
// does with "meta sends escape" on or off.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage/utf8.h"
#include "platform/video/cell_style.h"
#include "platform/video/display.h"

namespace platform::testing {

struct ModelCell {
  std::string glyph = " ";
  bool dec_graphics = false;
  CellStyle style{};
};

// What a person sees of a blank in `style`: its background, or with reverse
// video its foreground, and an underline; the rest shows only on glyphs.
inline CellStyle blank_look(const CellStyle& style) {
  CellStyle look;
  look.reverse = style.reverse;
  look.underline = style.underline;
  look.bg = style.bg;
  if (style.reverse) look.fg = style.fg;
  return look;
}

// Whether `shown` looks like `glyph` drawn in `style`.
inline bool looks_like(const ModelCell& shown, std::string_view glyph, bool dec_graphics, const CellStyle& style) {
  if (shown.glyph != glyph) return false;
  if (glyph == " ") return blank_look(shown.style) == blank_look(style);
  return shown.dec_graphics == dec_graphics && shown.style == style;
}

class TerminalModel {
 public:
  explicit TerminalModel(int rows = Display::kRows, int cols = Display::kCols)
      : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

  // The person's settings before the program starts.
  void set_meta_sends_escape(bool on) { meta_sends_escape_ = on; }
  void set_cursor_style(int style) { cursor_style_ = style; }
  // xterm answers a status string request (DECRQSS); many terminals ignore it.
  void set_answers_status_requests(bool on) { answers_status_requests_ = on; }

  void feed(std::string_view bytes);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const ModelCell& cell(int row, int col) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }  // the DECSCUSR number, 0 default
  bool alternate_screen() const { return alternate_screen_; }
  bool autowrap() const { return autowrap_; }
  bool meta_sends_escape() const { return meta_sends_escape_; }
  int kitty_keyboard_depth() const { return kitty_depth_; }
  const std::string& error() const { return error_; }

  // The answers to the requests fed so far, as the terminal sends them.
  std::string take_answers() { return std::exchange(answers_, std::string()); }
  // What the terminal sends for Alt with `letter`: ESC and the letter while
  // "meta sends escape" is on, else the letter with its eighth bit set, as a
  // UTF-8 character (Alt+r is U+00F2).
  std::string alt_key(char letter) const {
    if (meta_sends_escape_) return std::string("\x1b") + letter;
    std::string out;
    utf8::append(out, static_cast<char32_t>(static_cast<unsigned char>(letter) | 0x80));
    return out;
  }

 private:
  void print(std::string glyph);
  void csi(std::string_view params, char final_byte, char marker, bool space);
  void private_mode(std::string_view params, char final_byte);
  void sgr(std::string_view params);
  void dcs(std::string_view body);
  // An erased cell is a blank in the current background colour only.
  ModelCell erased() const {
    CellStyle background;
    background.bg = style_.bg;
    return ModelCell{" ", false, background};
  }
  void erase(int from_row, int from_col, int to_row) {
    for (int r = from_row; r <= to_row; ++r)
      for (int c = r == from_row ? from_col : 0; c < cols_; ++c) cells_[static_cast<std::size_t>(r * cols_ + c)] = erased();
  }
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  int rows_;
  int cols_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int col_ = 0;
  bool pending_wrap_ = false;
  bool dec_ = false;
  CellStyle style_{};
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  bool alternate_screen_ = false;
  bool autowrap_ = true;
  bool meta_sends_escape_ = false;
  bool saved_meta_sends_escape_ = false;
  bool answers_status_requests_ = true;
  int kitty_depth_ = 0;
  std::string answers_;
  std::string error_;
};

inline void TerminalModel::feed(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
      if (i + 1 >= b.size()) return fail("lone ESC at end");
      if (b[i + 1] == '(') {
        if (i + 2 >= b.size()) return fail("short charset designation");
        if (b[i + 2] == '0') dec_ = true;
        else if (b[i + 2] == 'B') dec_ = false;
        else fail("unknown charset");
        i += 3;
        continue;
      }
      if (b[i + 1] == 'P') {
        const std::size_t end = b.find("\x1b\\", i + 2);
        if (end == std::string_view::npos) return fail("unfinished DCS");
        dcs(b.substr(i + 2, end - i - 2));
        i = end + 2;
        continue;
      }
      if (b[i + 1] != '[') return fail("unknown escape");
      std::size_t j = i + 2;
      const char marker = j < b.size() && (b[j] == '?' || b[j] == '>' || b[j] == '<') ? b[j] : 0;
      if (marker) ++j;
      const std::size_t start = j;
      while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
      bool space = j < b.size() && b[j] == ' ';
      if (space) ++j;
      if (j >= b.size()) return fail("unfinished CSI");
      csi(b.substr(start, j - start - (space ? 1 : 0)), b[j], marker, space);
      i = j + 1;
      continue;
    }
    if (c == '\r') {
      col_ = 0;
      pending_wrap_ = false;
    } else if (c == '\n') {
      if (row_ == rows_ - 1) fail("line feed on the last row scrolls");
      else ++row_;
    } else if (c == '\b') {
      if (pending_wrap_) fail("backspace with a wrap pending");
      if (col_ > 0) --col_;
    } else if (c == '\a') {
    } else if (c < 0x20 || c == 0x7F) {
      fail("raw control byte " + std::to_string(c));
    } else {
      std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (c >= 0x80 && c < 0xC0) fail("stray UTF-8 continuation byte");
      print(std::string(b.substr(i, len)));
      i += len;
      continue;
    }
    ++i;
  }
}

inline void TerminalModel::dcs(std::string_view body) {
  if (body != "$q q") return fail("unexpected DCS " + std::string(body));
  if (answers_status_requests_) answers_ += "\x1bP1$r" + std::to_string(cursor_style_) + " q\x1b\\";
}

inline void TerminalModel::print(std::string glyph) {
  if (pending_wrap_) fail("character written past the last column");
  ModelCell& cell = cells_[static_cast<std::size_t>(row_ * cols_ + col_)];
  cell.glyph = std::move(glyph);
  cell.dec_graphics = dec_;
  cell.style = style_;
  if (col_ == cols_ - 1) pending_wrap_ = true;
  else ++col_;
}

inline void TerminalModel::csi(std::string_view params, char final_byte, char marker, bool space) {
  auto number = [&](std::size_t index, int fallback) {
    std::size_t k = 0;
    std::size_t pos = 0;
    while (k < index) {
      pos = params.find(';', pos);
      if (pos == std::string_view::npos) return fallback;
      ++pos;
      ++k;
    }
    std::size_t end = params.find(';', pos);
    std::string_view p = params.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    return p.empty() ? fallback : std::stoi(std::string(p));
  };
  if (marker == '?') return private_mode(params, final_byte);
  if (marker == '>' || marker == '<') {
    if (final_byte != 'u') return fail(std::string("unexpected CSI ") + marker + final_byte);
    if (marker == '>') ++kitty_depth_;
    else if (kitty_depth_ > 0) --kitty_depth_;
    return;
  }
  if (final_byte == 'c' && (params.empty() || params == "0")) {
    answers_ += "\x1b[?64;1;2;6;22c";  // primary device attributes
    return;
  }
  if (space) {
    if (final_byte != 'q') fail("unexpected intermediate");
    cursor_style_ = number(0, 0);
    return;
  }
  const bool relative = final_byte == 'A' || final_byte == 'B' || final_byte == 'C' || final_byte == 'D';
  if (relative && pending_wrap_) fail("relative move with a wrap pending");
  const int n = number(0, 1);
  switch (final_byte) {
    case 'H':
      row_ = number(0, 1) - 1;
      col_ = number(1, 1) - 1;
      break;
    case 'A': row_ -= n; break;
    case 'B': row_ += n; break;
    case 'C': col_ += n; break;
    case 'D': col_ -= n; break;
    case 'J':
      if (number(0, 0) == 2) erase(0, 0, rows_ - 1);
      else if (number(0, 0) == 0) erase(row_, col_, rows_ - 1);
      else fail("erase above the cursor");
      break;
    case 'X':
      for (int c = col_; c < col_ + n && c < cols_; ++c)
        cells_[static_cast<std::size_t>(row_ * cols_ + c)] = erased();
      break;
    case 'K':
      if (number(0, 0) != 0) fail("erase of more than the rest of the line");
      erase(row_, col_, row_);
      break;
    case 'm': sgr(params); break;
    default: fail(std::string("unexpected CSI final ") + final_byte);
  }
  if (row_ < 0 || row_ >= rows_ || col_ < 0 || col_ >= cols_) fail("cursor moved off the screen");
  pending_wrap_ = false;
}

inline void TerminalModel::private_mode(std::string_view params, char final_byte) {
  if (params.empty() && final_byte == 'u') return;  // kitty keyboard query: xterm does not answer
  const bool set = final_byte == 'h';
  if (final_byte != 'h' && final_byte != 'l' && !(params == "1036" && (final_byte == 's' || final_byte == 'r'))) {
    return fail("unexpected private mode " + std::string(params) + final_byte);
  }
  if (params == "25") cursor_visible_ = set;
  else if (params == "7") autowrap_ = set;
  else if (params == "1049") alternate_screen_ = set;
  else if (params == "1036" && final_byte == 's') saved_meta_sends_escape_ = meta_sends_escape_;
  else if (params == "1036" && final_byte == 'r') meta_sends_escape_ = saved_meta_sends_escape_;
  else if (params == "1036") meta_sends_escape_ = set;
  else fail("unexpected private mode " + std::string(params));
}

inline void TerminalModel::sgr(std::string_view params) {
  std::string p(params);
  if (p.empty()) p = "0";
  std::size_t pos = 0;
  while (pos <= p.size()) {
    std::size_t end = p.find(';', pos);
    if (end == std::string::npos) end = p.size();
    const int v = end > pos ? std::stoi(p.substr(pos, end - pos)) : 0;
    if (v == 0) style_ = CellStyle{};
    else if (v == 1) style_.bold = true;
    else if (v == 4) style_.underline = true;
    else if (v == 5) style_.blink = true;
    else if (v == 7) style_.reverse = true;
    else if (v == 8) style_.conceal = true;
    else if (v == 22) style_.bold = false;
    else if (v == 24) style_.underline = false;
    else if (v == 25) style_.blink = false;
    else if (v == 27) style_.reverse = false;
    else if (v == 28) style_.conceal = false;
    else if (v >= 30 && v <= 37) style_.fg = static_cast<int8_t>(v - 30);
    else if (v >= 90 && v <= 97) style_.fg = static_cast<int8_t>(v - 90 + 8);
    else if (v >= 40 && v <= 47) style_.bg = static_cast<int8_t>(v - 40);
    else if (v >= 100 && v <= 107) style_.bg = static_cast<int8_t>(v - 100 + 8);
    else fail("unexpected SGR " + std::to_string(v));
    pos = end + 1;
  }
}

}  // namespace platform::testing
