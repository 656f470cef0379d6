/*
 * Turns the program's menu table into a directory of "Menu > Word" names and looks entries up in
 * it in both directions. program_menus walks the named menus from their start entries and fills
 * the directory; find and name_of then scan that list in order and return the first match, so they
 * need nothing but a filled directory.
 */
#include "tools/qvhelp/help_menu.h"

#include "platform/codepage/ascii_case.h"
#include "quorvel/shell/menu_table.h"

namespace qvhelp {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The menus by the names the operator knows them by, and where each starts.
struct NamedMenu {
  const char* name;
  int start;
};
constexpr int kFormCopyingMenu = 49;  // opened by the main menu's Copy
constexpr NamedMenu kMenus[] = {
    {"Main", qv::menu_start::kMain},         {"Copy", qv::menu_start::kCopy},
    {"Type", qv::menu_start::kType},         {"Printer", qv::menu_start::kPrinter},
    {"Merge", qv::menu_start::kMerge},       {"Merge In", qv::menu_start::kMergeIn},
    {"Merge Out", qv::menu_start::kMergeOut}, {"Form copying", kFormCopyingMenu},
    {"Resident", qv::menu_start::kResident},
};

}  // namespace

std::optional<int> MenuDirectory::find(std::string_view path) const {
  // The first '>' separates menu from word, and a path without one is refused: "Save" alone finds
  // nothing, while "merge in > return" finds Return in Merge In.
  const std::size_t gt = path.find('>');
  if (gt == std::string_view::npos) return std::nullopt;
  const std::string_view menu = trimmed(path.substr(0, gt));
  const std::string_view word = trimmed(path.substr(gt + 1));
  for (const MenuEntryName& e : entries) {
    if (platform::equal_ignoring_ascii_case(e.menu, menu) && platform::equal_ignoring_ascii_case(e.word, word)) {
      return e.entry;
    }
  }
  return std::nullopt;
}

std::string MenuDirectory::name_of(int entry) const {
  for (const MenuEntryName& e : entries) {
    if (e.entry == entry) return e.menu + " > " + e.word;
  }
  return {};
}

MenuDirectory program_menus() {
  const qv::MenuTable table = qv::initial_menu_table();
  MenuDirectory d;
  d.entry_count = static_cast<int>(table.size());
  for (const NamedMenu& m : kMenus) {
    d.menus.emplace_back(m.name);
    // Word number 0 marks a boundary and ends the menu; the size check ends one that runs to the
    // end of the table. Boundaries are therefore not in `entries`, and name_of gives an empty
    // string for them.
    for (int e = m.start; e < d.entry_count && table[static_cast<std::size_t>(e)].word_no != 0; ++e) {
      d.entries.push_back({e, m.name, qv::kMenuWords[table[static_cast<std::size_t>(e)].word_no]});
    }
  }
  return d;
}

}  // namespace qvhelp
