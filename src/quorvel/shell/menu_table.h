#pragma once
// The contents of the program's one menu table: every menu, word, help line
// and command code.
#include "quorvel/ui/menu.h"

namespace qv {

// Where the menus of the table start.
namespace menu_start {
constexpr int kMain = 1, kCopy = 8, kType = 22, kPrinter = 28, kMerge = 36, kMergeIn = 41, kMergeOut = 45,
              kResident = 53;
}  // namespace menu_start

// The table as it stands before start-up changes it (57 entries).
MenuTable initial_menu_table();
// MenuWords (59 entries, entry 0 "Dummy") and MenuHelp (80 entries, entry 0 "Dummy").
extern const char* const kMenuWords[59];
extern const char* const kMenuHelp[80];

}  // namespace qv
