/*
 * Holds the menus as one flat array, plus the two string arrays its entries point into by number.
 * A menu is a run of consecutive entries that stops at the next entry with word number 0, and a
 * link either names the first entry of another menu or carries a command code. Since menus, words
 * and help lines refer to each other by position alone, moving an element in one array means
 * renumbering what points at it. The menu_start constants in the header repeat the same positions
 * and have to move with them.
 */
#include "quorvel/shell/menu_table.h"

namespace qv {

// Each row is word number, attribute, link, help number. A link below 255 is the table index where
// another menu starts, and a link above 255 is a command code plus 255: Use has 256, which is
// command 1, and Hot-Key has 336, which is command 81. Headers carry 255 itself, so they lead to
// neither. The first entry after a header has attribute 0x71 and the rest of that menu 0x1F.
// Inserting a row shifts the rows after it, so links such as 28, 49 or 53 would then open the
// wrong menu. The table is returned by value, so a caller can alter its own copy.
MenuTable initial_menu_table() {
  return MenuTable{{
      {0, 0x71, 255, 0},    // 0 header of the main menu
      {34, 0x71, 256, 1},   // 1 Use (1)
      {27, 0x1F, 28, 37},   // 2 Printer -> 28
      {13, 0x1F, 49, 16},   // 3 Copy -> 49
      {3, 0x1F, 259, 4},    // 4 Delete (4)
      {46, 0x1F, 53, 67},   // 5 Resident -> 53
      {4, 0x1F, 263, 5},    // 6 Quit (8)
      {0, 0x1F, 255, 0},    // 7 header of the copy menu
      {12, 0x71, 276, 17},  // 8 Save (21)
      {1, 0x1F, 277, 18},   // 9 Add (22)
      {14, 0x1F, 278, 19},  // 10 Erase (23)
      {15, 0x1F, 279, 20},  // 11 Default (24)
      {35, 0x1F, 284, 51},  // 12 Key (29)
      {36, 0x1F, 285, 52},  // 13 Wildcard (30)
      {16, 0x1F, 280, 21},  // 14 First (25)
      {17, 0x1F, 281, 22},  // 15 Last (26)
      {6, 0x1F, 282, 23},   // 16 Next (27)
      {7, 0x1F, 283, 24},   // 17 Previous (28)
      {10, 0x1F, 22, 25},   // 18 Type -> 22
      {44, 0x1F, 36, 63},   // 19 Merge -> 36
      {31, 0x1F, 287, 47},  // 20 Return (32)
      {0, 0x1F, 255, 0},    // 21 header of the Type menu
      {19, 0x71, 288, 27},  // 22 Formatted (33)
      {40, 0x1F, 261, 54},  // 23 Multiple (6)
      {20, 0x1F, 291, 28},  // 24 Alignment (36)
      {18, 0x1F, 320, 77},  // 25 Custom (65)
      {31, 0x1F, 8, 47},    // 26 Return -> 8
      {0, 0x1F, 255, 0},    // 27 header of the Printer menu
      {12, 0x71, 294, 35},  // 28 Save (39)
      {26, 0x1F, 295, 36},  // 29 Ignore (40)
      {27, 0x1F, 296, 37},  // 30 Printer (41)
      {28, 0x1F, 298, 53},  // 31 Check (43)
      {38, 0x1F, 299, 55},  // 32 Top (44)
      {39, 0x1F, 311, 56},  // 33 Left (56)
      {31, 0x1F, 297, 47},  // 34 Return (42)
      {0, 0x1F, 255, 0},    // 35 header of the Merge menu
      {21, 0x71, 41, 64},   // 36 In -> 41
      {22, 0x1F, 45, 65},   // 37 Out -> 45
      {45, 0x1F, 323, 66},  // 38 Stop (68)
      {31, 0x1F, 8, 47},    // 39 Return -> 8
      {0, 0x1F, 255, 0},    // 40 header of the Merge In menu
      {8, 0x71, 321, 78},   // 41 Current (66)
      {23, 0x1F, 330, 79},  // 42 All (75)
      {31, 0x1F, 36, 47},   // 43 Return -> 36
      {0, 0x1F, 255, 0},    // 44 header of the Merge Out menu
      {8, 0x71, 322, 78},   // 45 Current (67)
      {23, 0x1F, 331, 79},  // 46 All (76)
      {31, 0x1F, 36, 47},   // 47 Return -> 36
      {0, 0x1F, 255, 0},    // 48 header of the form copying menu
      {8, 0x71, 292, 33},   // 49 Current (37)
      {25, 0x1F, 293, 34},  // 50 From (38)
      {31, 0x1F, 1, 47},    // 51 Return -> 1
      {0, 0x1F, 255, 0},    // 52 header of the Resident menu
      {47, 0x71, 335, 68},  // 53 Load (80)
      {48, 0x1F, 336, 69},  // 54 Hot-Key (81)
      {31, 0x1F, 1, 47},    // 55 Return -> 1
      {0, 0x00, 255, 0},    // 56 end of the table
  }};
}

// Indexed by the first number of a table entry, so a word's place matters and not its spelling.
// One word can serve several entries: number 8, Current, is used by entries 41, 45 and 49, whose
// links give the different commands 66, 67 and 37. Number 0 marks a header or the end of the
// table, so a selectable entry must not use it. Slots that no entry points at still count, because
// removing one would shift the numbers after it. Fewer than 59 initializers would leave null
// pointers at the end, and more would not compile.
const char* const kMenuWords[59] = {
    "Dummy",     // 0
    "Add",       // 1
    "",     // 2
    "Delete",    // 3
    "Quit",      // 4
    "",     // 5
    "Next",      // 6
    "Previous",  // 7
    "Current",   // 8
    "",     // 9
    "Type",      // 10
    "",     // 11
    "Save",      // 12
    "Copy",      // 13
    "Erase",     // 14
    "Default",   // 15
    "First",     // 16
    "Last",      // 17
    "Custom",    // 18
    "Formatted", // 19
    "Alignment", // 20
    "In",        // 21
    "Out",       // 22
    "All",       // 23
    "",     // 24
    "From",      // 25
    "Ignore",    // 26
    "Printer",   // 27
    "Check",     // 28
    "",     // 29
    "",     // 30
    "Return",    // 31
    "",     // 32
    "",     // 33
    "Use",       // 34
    "Key",       // 35
    "Wildcard",  // 36
    "",     // 37
    "Top",       // 38
    "Left",      // 39
    "Multiple",  // 40
    "",     // 41
    "",     // 42
    "",     // 43
    "Merge",     // 44
    "Stop",      // 45
    "Resident",  // 46
    "Load",      // 47
    "Hot-Key",   // 48
    "", "", "", "", "", "", "", "", "", "",  // 49-58
};

const char* const kMenuHelp[80] = {
    "Dummy",                                                                      // 0
    "Select one of the displayed forms to process",                               // 1
    "", "",                                                             // 2-3
    "Delete the currently selected form",                                         // 4
    "Exit and return to the Disk Operating System",                               // 5
    "", "", "", "", "", "", "", "", "", "",  // 6-15
    "Copy existing form layout",                                                  // 16
    "Save the current copy of the form to disk",                                  // 17
    "Add a new copy of this form to the database",                                // 18
    "Erase the current copy of this form",                                        // 19
    "Display and edit blank defaults for this form",                              // 20
    "Display the first copy of this form",                                        // 21
    "Display the last copy created of this form",                                 // 22
    "Display the next copy of this form",                                         // 23
    "Display the previous copy of this form",                                     // 24
    "Type a formatted or alignment copy of this form to the printer",             // 25
    "",                                                                      // 26
    "Print the current copy of this form to your own custom form in the printer", // 27
    "Print a formatted alignment copy of the current form to the printer",        // 28
    "", "", "", "",                                           // 29-32
    "Copy form layout from current forms database",                               // 33
    "Copy form layout from another forms database",                               // 34
    "Save current configuration to disk",                                         // 35
    "Ignore configuration changes",                                               // 36
    "Set printer configuration",                                                  // 37
    "", "", "", "", "", "", "", "", "",  // 38-46
    "Return to previous menu",                                                    // 47
    "", "", "",                                                    // 48-50
    "Display a form based on your defined retrieval keys",                        // 51
    "Locate a copy of a form based on the contents of any blank on the form",     // 52
    "Test currently selected printer configuration",                              // 53
    "Type a range of forms by key",                                               // 54
    "Set top margin for printing",                                                // 55
    "Set left margin for printing",                                               // 56
    "", "", "", "", "", "",                         // 57-62
    "Mail merge import/export mode utility",                                      // 63
    "Set mail merge import mode on",                                              // 64
    "Set mail merge export mode on",                                              // 65
    "Turn mail merge off",                                                        // 66
    "Load Form or change Hot Key for KELIX program",                              // 67
    "Select form to load for KELIX program print capture",                        // 68
    "Change the KELIX program Hot Key",                                           // 69
    "", "", "", "", "", "", "",                // 70-76
    "Toggle custom printing on or off",                                           // 77
    "Merge current form copy",                                                    // 78
    "Merge all form copies",                                                      // 79
};

}  // namespace qv
