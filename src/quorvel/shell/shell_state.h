#pragma once
// Run-time state owned by the shell and shared by the commands.
#include <array>
#include <cstdint>
#include <string>

#include "quorvel/shell/menu_table.h"

namespace qv {

// The 12-character label of LOGO.TXT's first line.
struct TitleLabel {
  std::array<char, 13> text{};
  bool present = false;
};

// The pending command of the layout designer: while it is pending, the
// screen above the menu rows is the designer's.
constexpr int16_t kDesignerCommand = 100;

struct ShellState {
  std::string data_dir;          // prefix of every database name: "", "A:", "forms\" ...
  std::string form_index_path;   // data_dir + "FORM.FEX"
  bool mono_requested = false;
  TitleLabel title_label;
  int16_t start_menu = menu_start::kMain;
  int16_t pending_command = 0;
  bool exit_requested = false;
  int16_t index_state = 0;       // 0 not open, 1 new form in buffer, 2 stored form
  bool layout_open = false;
  int16_t copy_state = 0;        // 0 not open, 1 new copy, 2 stored copy
  bool defaults_mode = false;
  bool locate_mode = false;
  int16_t nav_key = 0;
  bool printer_changed = false;
  MenuTable menu_table = initial_menu_table();
};

}  // namespace qv
