#pragma once
// The menu bar: a table of five-byte entries forming a tree of menus, and the
// driver that shows it at the foot of the screen and returns the chosen entry.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace qv {

struct Quorvel;

struct MenuEntry {
  uint8_t word_no;   // 0 marks a boundary entry
  uint8_t attr;      // highlight on the selected entry of its menu, else menu_attr_normal
  uint16_t link;     // < 255 sub-menu start, 255 none, > 255 command code + 255
  uint8_t help_no;
};

constexpr uint16_t kNoLink = 255;
constexpr int kMenuEntries = 57;
using MenuTable = std::array<MenuEntry, kMenuEntries>;

using IdleRoutine = std::function<void()>;

// Shows the menu that starts at entry `start` on rows row..row+2 and walks the
// tree; returns the index of the chosen entry.
int menu_run(Quorvel& q, std::span<MenuEntry> table, const char* const* words,
             const char* const* help_lines, int start, int row, const IdleRoutine& idle = {});
void menu_clear_area(Quorvel& q, int row);
// Draws the menu that starts at `start` with its highlighted word's help line.
void menu_draw(Quorvel& q, std::span<MenuEntry> table, const char* const* words,
               const char* const* help_lines, int start, int row);
// Reads keys in the menu on screen until an entry is chosen; Esc gives the
// menu's boundary entry (start - 1).
int menu_choose(Quorvel& q, std::span<MenuEntry> table, const char* const* words,
                const char* const* help_lines, int start, int row, const IdleRoutine& idle = {});
int menu_current(const Quorvel& q);

}  // namespace qv
