#pragma once
// The one object of the interactive program: every owner's state and the
// machine under them. `main` makes one; every test makes its own.
#include "platform/machine/machine.h"
#include "quorvel/calc/calc_state.h"
#include "quorvel/catalog/catalog_state.h"
#include "quorvel/custom_screen/custom_screen_state.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/designer/designer_state.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/help/help_state.h"
#include "quorvel/links/link_state.h"
#include "quorvel/merge/merge_state.h"
#include "quorvel/printing/printer_state.h"
#include "quorvel/resident_control/resident_control_state.h"
#include "quorvel/shell/shell_state.h"
#include "quorvel/storage/storage_state.h"
#include "quorvel/ui/ui_state.h"

namespace qv {

struct Quorvel {
  explicit Quorvel(platform::Machine& m) : machine(m) {}
  Quorvel(const Quorvel&) = delete;
  Quorvel& operator=(const Quorvel&) = delete;

  platform::Machine& machine;

  ShellState shell;          // shell: start_menu, pending_command, data_dir, ...
  ScreenState screen;        // ui: screen configuration and attributes
  KeyboardState keys;        // ui: queued_key, upper_case_mode, last_key, exit_keys
  MenuDriverState menu;      // ui: menu_current
  FileTable files;           // storage: the 11 open-file slots
  FormIndexState index;      // storage: index record buffer, current form name
  BlankTable blanks;         // designer: the 600-slot blank table
  DesignerState designer;    // designer: the editor's cursor, print head and derived positions
  LayoutSaveState layout_save;  // designer: the steps of a layout save
  CopyBuffer copy;           // entry: the 4096-byte copy buffer
  EntryState entry;          // entry: display_only, auto_transfer, ...
  PrinterConfig printer;     // printing: the active printer configuration
  PrinterState print;        // printing: switch, driver list, print position
  CatalogState catalog;      // catalog: the form list's current row and row names
  CalcState calc;            // calc: the current form's calculation definitions
  LinkState links;           // links: the layout a link last led to
  CustomScreenState custom_screen;  // custom screen: the 200 x 136 image, its colours and file
  MergeState merge;          // merge: the open merge file and its mode
  HelpState help;            // help: the topic of every menu entry, the viewer's topic
  ResidentControlState resident;    // resident control: the connection to the print formatter
};

}  // namespace qv
