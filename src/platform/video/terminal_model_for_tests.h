#pragma once
// A small model of a terminal for the tests: it interprets exactly the
// sequences the renderer may send and records anything it does not expect
// (writing past the last column, scrolling, moving from an unknown place),
// so a test can compare what a person would see with display memory.
#include <array>
#include <string>
#include <string_view>

#include "platform/video/cell_style.h"
#include "platform/video/display.h"

namespace platform::testing {

struct ModelCell {
  std::string glyph = " ";
  bool dec_graphics = false;
  CellStyle style{};
};

class TerminalModel {
 public:
  void feed(std::string_view bytes);

  const ModelCell& cell(int row, int col) const { return cells_[static_cast<std::size_t>(row * Display::kCols + col)]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }  // the DECSCUSR number, 0 default
  const std::string& error() const { return error_; }

 private:
  void print(std::string glyph);
  void csi(std::string_view params, char final_byte, bool private_mode, bool space);
  void sgr(std::string_view params);
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  std::array<ModelCell, Display::kRows * Display::kCols> cells_{};
  int row_ = 0;
  int col_ = 0;
  bool pending_wrap_ = false;
  bool dec_ = false;
  CellStyle style_{};
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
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
      if (b[i + 1] != '[') return fail("unknown escape");
      std::size_t j = i + 2;
      bool private_mode = j < b.size() && b[j] == '?';
      if (private_mode) ++j;
      const std::size_t start = j;
      while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
      bool space = j < b.size() && b[j] == ' ';
      if (space) ++j;
      if (j >= b.size()) return fail("unfinished CSI");
      csi(b.substr(start, j - start - (space ? 1 : 0)), b[j], private_mode, space);
      i = j + 1;
      continue;
    }
    if (c == '\r') {
      col_ = 0;
      pending_wrap_ = false;
    } else if (c == '\n') {
      if (row_ == Display::kRows - 1) fail("line feed on the last row scrolls");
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

inline void TerminalModel::print(std::string glyph) {
  if (pending_wrap_) fail("character written past the last column");
  ModelCell& cell = cells_[static_cast<std::size_t>(row_ * Display::kCols + col_)];
  cell.glyph = std::move(glyph);
  cell.dec_graphics = dec_;
  cell.style = style_;
  if (col_ == Display::kCols - 1) pending_wrap_ = true;
  else ++col_;
}

inline void TerminalModel::csi(std::string_view params, char final_byte, bool private_mode, bool space) {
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
  if (private_mode) {
    if (params == "25" && final_byte == 'l') cursor_visible_ = false;
    else if (params == "25" && final_byte == 'h') cursor_visible_ = true;
    else fail("unexpected private mode " + std::string(params));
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
      if (number(0, 0) != 2) fail("partial erase");
      cells_.fill(ModelCell{" ", false, style_});
      break;
    case 'm': sgr(params); break;
    default: fail(std::string("unexpected CSI final ") + final_byte);
  }
  if (row_ < 0 || row_ >= Display::kRows || col_ < 0 || col_ >= Display::kCols) fail("cursor moved off the screen");
  pending_wrap_ = false;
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
