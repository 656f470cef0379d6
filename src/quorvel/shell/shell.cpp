/*
 * Runs the program from start-up to exit: a loop shows the menu, turns the chosen entry's link
 * into a command number and hands it to one switch that does the command's work. Commands steer
 * the next turn through the shell state: start_menu is where the menu opens, pending_command is
 * what an entry linked to kNoLink runs, and exit_requested ends the loop. Start-up goes in a fixed
 * order, with the record manager answering before the title is shown and the form index open
 * before the form list.
 */
#include "quorvel/shell/shell.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "platform/codepage/ascii_case.h"
#include "quorvel/calc/calc.h"
#include "quorvel/catalog/catalog.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/designer/design_form.h"
#include "quorvel/designer/layout_editor.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/help/help.h"
#include "quorvel/merge/merge.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/resident_control/resident_control.h"
#include "quorvel/shell/command_line.h"
#include "quorvel/shell/menu_table.h"
#include "quorvel/shell/title_screen.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kMenuRow = 22;
// Index into the menu table; remove_custom_for_label relies on Return standing at 26 and the end
// of the menu at 27.
constexpr int kTypeMenuCustomEntry = 25;

// Clearing pending_command matters because an entry linked to kNoLink runs whatever is pending;
// with 0 the dispatch falls to its default and does nothing.
void next_menu(Quorvel& q, int menu) {
  q.shell.start_menu = static_cast<int16_t>(menu);
  q.shell.pending_command = 0;
}

// The upper four bits of a screen attribute hold its background, so 0x1F / 16 gives border colour
// 1.
void set_normal_border(Quorvel& q) { set_border(q, static_cast<uint8_t>(attr_normal(q) / 16)); }

// A title label beginning with "ZUNT" takes Custom off the Type menu: the two
// entries behind it (Return and the end of the menu) move up by one.
void remove_custom_for_label(Quorvel& q) {
  const TitleLabel& label = q.shell.title_label;
  if (!label.present) return;
  // The label keeps its leading blanks, so "Zunt Co" matches here and " ZUNT Co" does not.
  if (!platform::starts_with_ignoring_ascii_case({label.text.data(), label.text.size()}, "ZUNT")) return;
  MenuTable& t = q.shell.menu_table;
  // Copy from the front: moving 27 to 26 first would put the end of the menu in both places and
  // lose Return. A second run on the same table would lose Return too, so this is done once, at
  // start-up.
  t[kTypeMenuCustomEntry] = t[kTypeMenuCustomEntry + 1];
  t[kTypeMenuCustomEntry + 1] = t[kTypeMenuCustomEntry + 2];
  // F1 on the moved entries shows their own topics, not those of their old places.
  move_menu_topic(q, kTypeMenuCustomEntry + 1, kTypeMenuCustomEntry);
  move_menu_topic(q, kTypeMenuCustomEntry + 2, kTypeMenuCustomEntry + 1);
}

// A refusal returns before anything is changed, so printer_changed stays set and the question
// comes again on the next try to leave.
void leave_printer_menu(Quorvel& q) {
  if (q.shell.printer_changed && !ask_yes_no(q, msg::kIgnoreChanges, 57)) return;
  q.shell.printer_changed = false;
  next_menu(q, menu_start::kMain);
}

void quit(Quorvel& q) {
  if (!ask_yes_no(q, msg::kExitToDos, 20)) return;
  // Any result but 0 skips the printer, so quitting sends nothing to one that is not ready.
  if (printer_ready(q) == 0) {
    send_control(q, seq::kReset);
    end_print_job(q);
  }
  // Reset goes before stop because it also empties the slot table, which db_stop leaves as it is.
  db_reset(q);
  db_stop(q);
  clear_screen_plain(q);
  set_border(q, 0);
  set_cursor(q, 23, 0);
  normal_cursor(q);
  q.shell.exit_requested = true;
}

// Command 33 passes mode 1 and command 36 passes 0; the print job is ended here for both ways of
// printing.
void print_current_copy(Quorvel& q, int mode) {
  run_all_calculations(q);  // what is printed is never stale
  if (q.index.record.custom_printing() == 1) {
    print_custom(q, mode);
  } else {
    print_copy(q, mode);
  }
  end_print_job(q);
}


// Every way out after the resident program was told the host is active.
int end_run(Quorvel& q, int status) {
  resident_host_end(q);
  q.machine.flush();
  return status;
}

}  // namespace

// A number without a case, 0 among them, does nothing, so the loop may pass on whatever the menu
// yields.
void dispatch_command(Quorvel& q, int command) {
  ShellState& s = q.shell;
  switch (command) {
    case 1:
      s.defaults_mode = false;
      s.nav_key = 0;
      use_form(q);
      break;
    case 4: delete_form(q); break;
    case 6:
      print_range(q);
      end_print_job(q);
      break;
    case 8: quit(q); break;
    case 21: save_copy(q); break;
    case 22: add_copy(q); break;
    case 23: erase_copy(q); break;
    case 24: edit_defaults(q); break;
    case 25: first_copy(q); break;
    case 26: last_copy(q); break;
    case 27: next_copy(q); break;
    case 28: previous_copy(q); break;
    // Both keep the operator's copy until they have read another: a search
    // that finds nothing or is cancelled leaves copy_state, defaults_mode and
    // the record manager's place as they were, so Save cannot store the copy
    // over a record only passed on the way.
    case 29: key_retrieve(q); break;
    case 30: wildcard_command(q); break;
    case 32:
      merge_close(q);
      s.locate_mode = false;
      s.defaults_mode = false;
      hide_cursor(q);
      clear_screen(q);
      set_normal_border(q);
      show_form_list(q);
      next_menu(q, menu_start::kMain);
      break;
    case 33: print_current_copy(q, 1); break;
    case 36: print_current_copy(q, 0); break;
    case 37: copy_form_here(q); break;
    case 38: copy_form_from(q); break;
    case 39:
      save_printer_config(q);
      s.printer_changed = false;
      next_menu(q, menu_start::kPrinter);
      break;
    // Leaves the printer menu without a question; the flag is dropped so that a later
    // leave_printer_menu does not ask about the abandoned changes.
    case 40:
      s.printer_changed = false;
      next_menu(q, menu_start::kMain);
      break;
    // select_printer stands left of the || so that it runs even when printer_changed is already
    // true; with the operands swapped, a second visit would skip the choice.
    case 41:
      // A driver chosen earlier stays unsaved when a later visit chooses none.
      s.printer_changed = select_printer(q) != 0 || s.printer_changed;
      next_menu(q, menu_start::kPrinter);
      break;
    case 42: leave_printer_menu(q); break;
    case 43:
      test_print(q);
      end_print_job(q);
      next_menu(q, menu_start::kPrinter);
      break;
    case 44:
      set_top_margin(q);
      next_menu(q, menu_start::kPrinter);
      break;
    case 56:
      set_left_margin(q);
      next_menu(q, menu_start::kPrinter);
      break;
    // Sets start_menu alone, where next_menu would also clear pending_command, so a command that
    // is pending stays so.
    case 65:
      toggle_custom_printing(q);
      s.start_menu = menu_start::kType;
      break;
    // The menu is set before run_entry, so anything the entry run sets for the next menu is not
    // overwritten here.
    case 66:
      merge_in_current(q);
      next_menu(q, menu_start::kMergeIn);
      run_entry(q);
      break;
    case 67:
      merge_out_current(q);
      next_menu(q, menu_start::kMergeOut);
      break;
    case 68:
      merge_close(q);
      next_menu(q, menu_start::kMerge);
      break;
    case 75:
      merge_in_all(q);
      next_menu(q, menu_start::kMergeIn);
      break;
    case 76:
      merge_out_all(q);
      next_menu(q, menu_start::kMergeOut);
      break;
    case 80:
    case 81:
      resident_command(q, command);
      next_menu(q, menu_start::kResident);
      break;
    case 100: layout_editor(q); break;
    case 101: run_entry(q); break;
    default: break;
  }
}

int run_quorvel(Quorvel& q, const std::vector<std::string>& args) {
  ShellState& s = q.shell;
  // Comes before the command line is parsed, so from here on each return must go through end_run.
  if (resident_present(q)) resident_host_start(q);

  std::optional<CommandLine> cl = parse_command_line(args);
  if (!cl) return end_run(q, 2);
  s.data_dir = cl->data_dir;
  s.mono_requested = cl->mono;
  q.merge.cp437_files = cl->merge_cp437;
  // data_dir is a plain prefix that carries its own separator: "A:" gives "A:FORM.FEX".
  s.form_index_path = s.data_dir + "FORM.FEX";

  screen_init(q);
  // This first call also tells whether the record manager answers; a status other than 0 ends the
  // run with exit status 1.
  if (int16_t st = db_reset(q); st != 0) {
    show_message(q, msg::kNoRecordManager, st);
    return end_run(q, 1);
  }
  show_title(q);
  clear_screen(q);
  q.menu.show_help = show_menu_help;
  load_help_topics(q);
  load_printer_config(q, 0);
  set_normal_border(q);
  // Has to follow show_title, which sets the label this looks at.
  remove_custom_for_label(q);
  if (s.index_state == 0) {
    int16_t st = open_form_index(q);
    if (st != 0) {
      show_message(q, msg::kIndexOpenFailed, st);
      return end_run(q, 1);
    }
    s.index_state = 2;
  }
  apply_update_file(q);
  show_form_list(q);
  next_menu(q, menu_start::kMain);
  if (!cl->design_form.empty() && open_design_form(q, cl->design_form)) {
    open_layout_screen(q);
    dispatch_command(q, 100);
  }

  while (!s.exit_requested) {
    int chosen = menu_run(q, s.menu_table, kMenuWords, kMenuHelp, s.start_menu, kMenuRow);
    uint16_t link = s.menu_table[static_cast<std::size_t>(chosen)].link;
    // Links are stored as kNoLink plus the command: kNoLink + 21 gives 21, Save, while kNoLink
    // itself stands for the pending command.
    int command = link == kNoLink ? s.pending_command : link - kNoLink;
    menu_clear_area(q, kMenuRow);
    dispatch_command(q, command);
  }
  return end_run(q, 0);
}

}  // namespace qv
