#pragma once
// The keyboard modes the hosted program asked for in its output: the kitty
// keyboard protocol's stack of flags (push, pop, set, query) and the modes
// that change what a terminal sends, so that it gets keys as it expects.
#include <array>
#include <iterator>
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
  bool application_cursor() const { return input_modes_.on[0]; }
  // The scrolling region is the whole screen of `rows` rows and no left and
  // right margins can be in force.
  bool scrolls_whole_screen(int rows) const {
    return !margins_mode_ && region_top_ <= 1 && (region_bottom_ == 0 || region_bottom_ >= rows);
  }
  // How many times the program asked for the flags in force since the last take.
  int take_queries();

  // The modes that change what the terminal sends (cursor keys, keypad,
  // mouse reports, focus events, bracketed paste): the host sets them on the
  // person's terminal as the program sets them, so its bytes pass unchanged.
  static constexpr int kInputModes[] = {1, 1000, 1002, 1003, 1004, 1005, 1006, 1015, 2004};
  static constexpr std::size_t kInputModeCount = std::size(kInputModes);
  struct InputModes {
    std::array<bool, kInputModeCount> on{};
    bool keypad_application = false;
    bool operator==(const InputModes&) const = default;
  };
  const InputModes& input_modes() const { return input_modes_; }

 private:
  bool sequence(std::string_view body, char final_byte);
  static constexpr std::size_t kStackLimit = 16;
  CsiScanner scanner_;
  std::vector<int> stack_;
  InputModes input_modes_;
  bool margins_mode_ = false;
  int region_top_ = 0, region_bottom_ = 0;  // as last set; 0: the screen's edge
  int queries_ = 0;
};

}  // namespace kelix::host

namespace kelix::host {

// The sequences that take the terminal from modes `from` to `to`.
std::string input_mode_changes(const ProgramModes::InputModes& from, const ProgramModes::InputModes& to);

}  // namespace kelix::host
