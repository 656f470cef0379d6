#pragma once
// The hosted shell's screen: a libvterm terminal (alternate screen enabled)
// fed with everything the shell writes (its text as well-formed UTF-8). It answers the shell's requests (the
// bytes of replies() go back to the shell) and gives its cells as a Grid.
#include <string>

#include "kelix/host/grid.h"
#include "kelix/host/utf8_cleaner.h"

struct VTerm;
struct VTermScreen;

namespace kelix::host {

class ScreenModel {
 public:
  ScreenModel(int rows, int cols);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  void feed(const char* bytes, std::size_t n);
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Brings `grid` up to the model's cells and cursor.
  void copy_to(Grid& grid) const;
  // What the model answers the shell (device attributes, cursor reports);
  // taken once.
  std::string take_replies();

  // Called by libvterm.
  void on_cursor(int row, int col, bool visible);
  void on_cursor_visible(bool visible) { cursor_visible_ = visible; }
  void on_reply(const char* bytes, std::size_t n) { replies_.append(bytes, n); }

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  Utf8Cleaner cleaner_;
  std::string cleaned_;
  std::string replies_;
};

}  // namespace kelix::host
