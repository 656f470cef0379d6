// The custom screen editor's menu: each word one of its operations, and
// leaving it with the changes saved or dropped.
#include "quorvel/designer/custom_screen_editor.h"

#include <array>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/designer/screen_editor_parts.h"
#include "quorvel/designer/screen_placements.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kMenuRow = 22;
constexpr int kIgnoreChangesColumn = 57;

// Numbering starts at 1 so that no command's link equals kNoLink itself. The colour commands must
// stay next to each other, because paints tests them as a range.
enum Command : uint16_t {
  kEdit = 1, kInsertBlank, kDeleteBlank, kOrderBlanks, kDrawingColour, kChangeColour, kAllColour,
  kLabelColour, kBorderColour, kFieldColour, kInsertPage, kClearPages, kPrint, kToggle, kSave, kReturn,
};

// Words and help lines of the editor's menus; entry 0 of each is what the
// boundary entries point to.
const char* const kWords[] = {"Dummy", "Edit",  "Blanks", "Color",  "Marks",  "Print", "Toggle", "Save",
                              "Return", "Insert", "Delete", "Order", "Drawing", "Change", "All", "Label",
                              "Border", "Field", "Clear"};
// Indices into kWords, so both lists have to change together; wClear is 18, the entry "Clear".
enum Word : uint8_t {
  wEdit = 1, wBlanks, wColor, wPages, wPrint, wToggle, wSave, wReturn, wInsert, wDelete, wOrder, wDrawing,
  wChange, wAll, wLabel, wBorder, wField, wClear,
};
const char* const kHelp[] = {
    "Dummy",
    "Edit custom entry form",
    "Insert a blank at the current position on the data entry screen",
    "Delete the current blank from the data entry screen",
    "Set the data entry order for the current blank",
    "Set color attributes",
    "Change all occurences of one color attribute to another",
    "Change entire custom screen to new color attribute",
    "Change current border color attribute",
    "Change current field color attribute",
    "Change current label color attribute",
    "Set/Clear page marks for custom entry screen",
    "Insert page mark for custom entry screen",
    "Clear all page marks for custom entry screen",
    "Print custom entry screen",
    "Toggle custom data entry screen use on or off",
    "Save the current custom data entry screen to disk",
    "Return to previous menu",
    "Blanks on the data entry screen: insert, delete, set the entry order",
};
// Indices into kHelp, in that list's own order, which differs from the words: here the label's
// line comes after those for border and field.
enum Help : uint8_t {
  hEdit = 1, hInsert, hDelete, hOrder, hColours, hChange, hAll, hBorder, hField, hLabel, hPages,
  hInsertPage, hClearPages, hPrint, hToggle, hSave, hReturn, hBlanks,
};

constexpr uint8_t kHighlight = 0x71, kNormal = 0x1F;
// Links above kNoLink carry a command, lower ones the index of another menu's first entry. kSave
// is 15, so its link is kNoLink + 15, and the editor subtracts kNoLink to get 15 back.
constexpr uint16_t cmd(Command c) { return static_cast<uint16_t>(kNoLink + c); }

// Main menu at 1, blanks at 10, colours at 15, pages at 23.
constexpr int kMain = 1, kBlanksMenu = 10, kColoursMenu = 15, kPagesMenu = 24;
using EditorMenu = std::array<MenuEntry, 28>;
// All four menus lie in one array, separated by entries whose word is 0. The menu constants are
// indices into it: Blanks begins at 10, Color at 15, and Marks at 24 behind two boundaries. Adding
// or removing an entry shifts every menu after it, and the constants must follow.
EditorMenu editor_menu() {
  return {{
      {0, kHighlight, kNoLink, 0},
      {wEdit, kHighlight, cmd(kEdit), hEdit},
      {wBlanks, kNormal, kBlanksMenu, hBlanks},
      {wColor, kNormal, kColoursMenu, hColours},
      {wPages, kNormal, kPagesMenu, hPages},
      {wPrint, kNormal, cmd(kPrint), hPrint},
      {wToggle, kNormal, cmd(kToggle), hToggle},
      {wSave, kNormal, cmd(kSave), hSave},
      {wReturn, kNormal, cmd(kReturn), hReturn},
      {0, kNormal, kNoLink, 0},
      {wInsert, kHighlight, cmd(kInsertBlank), hInsert},
      {wDelete, kNormal, cmd(kDeleteBlank), hDelete},
      {wOrder, kNormal, cmd(kOrderBlanks), hOrder},
      {wReturn, kNormal, kMain, hReturn},
      {0, kNormal, kNoLink, 0},
      {wDrawing, kHighlight, cmd(kDrawingColour), hColours},
      {wChange, kNormal, cmd(kChangeColour), hChange},
      {wAll, kNormal, cmd(kAllColour), hAll},
      {wLabel, kNormal, cmd(kLabelColour), hLabel},
      {wBorder, kNormal, cmd(kBorderColour), hBorder},
      {wField, kNormal, cmd(kFieldColour), hField},
      {wReturn, kNormal, kMain, hReturn},
      {0, kNormal, kNoLink, 0},
      {0, kNormal, kNoLink, 0},
      {wInsert, kHighlight, cmd(kInsertPage), hInsertPage},
      {wClear, kNormal, cmd(kClearPages), hClearPages},
      {wReturn, kNormal, kMain, hReturn},
      {0, 0, kNoLink, 0},
  }};
}

// The view and insert mode live in q and outlast a call, so they are reset here; otherwise the
// editor would open where it was last left.
void open_editor(Quorvel& q) {
  load_custom_screen(q);
  ScreenEditorState& v = q.designer.screen_editor;
  v.view_top = v.view_left = 0;
  v.insert_mode = false;
  rebuild_entry_order(q);
  clear_screen(q);
  draw_editor_window(q);
}

// False keeps the editor open: the operator kept the changes, or the stored
// placements could not be read back.
bool leave_editor(Quorvel& q) {
  // A save_step of 0 means nothing is unsaved, so leaving needs no question.
  if (q.layout_save.save_step == 0) return true;
  if (!ask_yes_no(q, msg::kIgnoreChanges, kIgnoreChangesColumn)) return false;
  CustomScreenState& s = q.custom_screen;
  // Rereading the file is what drops the painted changes; page marks and placements are then
  // brought back separately.
  read_custom_screen(q, s.file_name);
  q.designer.screen_editor.view_top = q.designer.screen_editor.view_left = 0;
  draw_editor_window(q);
  load_page_marks(q);
  // save_step is still set at this point, so after a failed restore the next attempt to leave asks
  // again.
  if (!restore_stored_placements(q)) return false;
  q.layout_save.save_step = 0;
  return true;
}

// Only the default branch, which takes kReturn, can answer true; every other command keeps the
// editor open. The second argument of choose_colours runs from 0 to 5 in the order of the colour
// commands.
bool run_command_on_screen(Quorvel& q, uint16_t command) {
  switch (command) {
    case kEdit: edit_screen(q); break;
    case kInsertBlank: place_blank(q); break;
    case kDeleteBlank: remove_blanks(q); break;
    case kOrderBlanks: reorder_blanks(q); break;
    case kDrawingColour: choose_colours(q, 0); break;
    case kChangeColour: choose_colours(q, 1); break;
    case kAllColour: choose_colours(q, 2); break;
    case kLabelColour: choose_colours(q, 3); break;
    case kBorderColour: choose_colours(q, 4); break;
    case kFieldColour: choose_colours(q, 5); break;
    case kInsertPage: add_page_mark(q); break;
    case kClearPages: clear_page_marks(q); break;
    case kPrint: print_screen(q); break;
    case kToggle: toggle_custom_screen(q); break;
    case kSave: write_custom_screen(q, false); break;
    default: return leave_editor(q);
  }
  return false;
}

// Whether a command may change the screen's text or colours.
bool paints(uint16_t command) { return command == kEdit || (command >= kDrawingColour && command <= kFieldColour); }

// Runs one command; true when the editor is to close. Typing, drawing and
// colouring count as unsaved changes as placements do, so that leaving asks
// before the painted screen is lost.
bool run_command(Quorvel& q, uint16_t command) {
  // Commands that do not paint skip the copy and the comparison of the whole screen.
  if (!paints(command)) return run_command_on_screen(q, command);
  const CustomScreenState& screen = q.custom_screen;
  // A copy, whereas screen is a reference and shows the state after the command has run.
  const ScreenImage before = screen.image;
  const uint8_t label_before = screen.label_colour;
  const bool close = run_command_on_screen(q, command);
  // Compares the results instead of trusting the command, so an edit that ends with the same
  // screen does not count as a change. The flag is only set here and never cleared, so earlier
  // unsaved changes still count.
  if (screen.image.chars != before.chars || screen.image.attrs != before.attrs || screen.label_colour != label_before)
    q.layout_save.save_step = 1;
  return close;
}

}  // namespace

// Each round runs the menu, turns the chosen entry's link into a command and carries it out, until
// a command reports that the editor may close.
void custom_screen_editor(Quorvel& q) {
  open_editor(q);
  EditorMenu menu = editor_menu();
  int start = kMain;
  for (;;) {
    const int chosen = menu_run(q, menu, kWords, kHelp, start, kMenuRow);
    const uint16_t link = menu[static_cast<std::size_t>(chosen)].link;
    // Esc on the editor's first menu is its Return.
    const uint16_t command = link == kNoLink ? static_cast<uint16_t>(kReturn) : static_cast<uint16_t>(link - kNoLink);
    // Walks back from the chosen entry to the boundary before it, so that the next round opens the
    // same menu again. After "All" at 17 the walk stops at the boundary 14 and start becomes 15,
    // the first entry of Color. If entry 0 was returned, the loop does not run and the main menu
    // stands.
    start = kMain;
    for (int e = chosen; e > 0; --e) {
      if (menu[static_cast<std::size_t>(e - 1)].word_no == 0) {
        start = e;
        break;
      }
    }
    menu_clear_area(q, kMenuRow);
    if (run_command(q, command)) break;
    // Reached only while the editor stays open, including when the operator chose not to drop the
    // changes.
    draw_editor_window(q);
  }
  menu_clear_area(q, kMenuRow);
}

}  // namespace qv
