#pragma once
// The menu entries a help source names: "Menu > Word", each menu by the name
// the operator knows it by.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvhelp {

struct MenuEntryName {
  int entry = 0;          // index in the menu table
  std::string menu;       // "Copy"
  std::string word;       // "Save"
};

struct MenuDirectory {
  int entry_count = 0;                 // entries of the table, boundaries included
  std::vector<MenuEntryName> entries;  // every word of every menu, in table order
  std::vector<std::string> menus;      // menu names, for error messages

  // "Copy > Save" (case and spaces round ">" ignored): its entry index.
  std::optional<int> find(std::string_view path) const;
  // "Copy > Save" for entry `entry`, or empty for a boundary.
  std::string name_of(int entry) const;
};

// The program's own menu table.
MenuDirectory program_menus();

}  // namespace qvhelp
