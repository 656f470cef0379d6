#pragma once
// The keyboard modes the hosted program asked for in its output: the kitty
// keyboard protocol's stack of flags (push, pop, set, query) and the cursor
// keys' application mode, so that the host sends it keys as it expects.
#include <string>
#include <string_view>
#include <vector>

#include "kelix/host/csi_scanner.h"

namespace kelix::host {

class ProgramModes {
 public:
  void feed(std::string_view shell_output);
  // The flags in force (0: the program did not ask for the protocol).
  int kitty_flags() const { return stack_.empty() ? 0 : stack_.back(); }
  bool application_cursor() const { return application_cursor_; }
  // The scrolling region is the whole screen of `rows` rows and no left and
  // right margins can be in force.
  bool scrolls_whole_screen(int rows) const {
    return !margins_mode_ && region_top_ <= 1 && (region_bottom_ == 0 || region_bottom_ >= rows);
  }
  // How many times the program asked for the flags in force since the last take.
  int take_queries();

 private:
  bool sequence(std::string_view body, char final_byte);
  static constexpr std::size_t kStackLimit = 16;
  CsiScanner scanner_;
  std::vector<int> stack_;
  bool application_cursor_ = false;
  bool margins_mode_ = false;
  int region_top_ = 0, region_bottom_ = 0;  // as last set; 0: the screen's edge
  int queries_ = 0;
};

}  // namespace kelix::host
