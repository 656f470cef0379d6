// Copy > Current and Copy > From: a new form from a form of this directory
// or of another one.
#include "quorvel/designer/form_copy.h"

#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/designer/form_copy_common.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kPromptRow = 24;
constexpr int kPathCol = 12;
// The directory typed, before its separator is added: what stays fits the
// 67 characters of a directory with room for the separator.
constexpr int kPathWidth = 65;
constexpr int kListRows = 16;

std::string index_path_in(const std::string& dir) { return dir + "FORM.FEX"; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// As on the command line: a single letter is a drive; anything else that
// does not end with a separator gets one.
std::string normalised_directory(std::string dir) {
  if (dir.size() == 1 && is_drive_letter(dir[0])) return dir + ":";
  if (!dir.empty() && dir.back() != ':' && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

void set_source(Quorvel& q, const std::string& dir) {
  LayoutSaveState& s = q.layout_save;
  s.source_dir = dir;
  s.source_form = q.index.current_form_name();
}

}  // namespace

void copy_form_here(Quorvel& q) {
  // The source is chosen on the list as it is now (see delete_form).
  show_form_list(q);
  q.shell.index_state = 1;
  if (select_form(q, q.index.current_form.data(), kPurposeCopy) != key::kEnter) return;
  if (read_form(q, q.index.current_form_name()) != 0) return;

  LayoutSaveState& s = q.layout_save;
  s.copying_form = true;
  s.saved_dir = q.shell.data_dir;
  set_source(q, q.shell.data_dir);
  form_file_names(q);
  uint16_t last_key = 0;
  bool editor_ran = false;
  if (load_copy_source(q)) editor_ran = define_and_save_copy(q, last_key);
  s.copying_form = false;
  if (!editor_ran && last_key != key::kEsc) show_form_list(q);
}

void copy_form_from(Quorvel& q) {
  ShellState& shell = q.shell;
  LayoutSaveState& s = q.layout_save;
  s.saved_dir = shell.data_dir;

  show_prompt(q, msg::kEnterPath);
  put_char_run(q, kPromptRow, kPathCol, attr_bright(q), '_', kPathWidth);
  char typed[kPathWidth + 1] = {};
  shell.data_dir.copy(typed, kPathWidth);
  const uint16_t k = edit_line(q, kPromptRow, kPathCol, attr_bright(q), kPathWidth, '_', attr_bright(q), typed);
  const std::string source = normalised_directory(typed);
  s.source_dir = source;

  bool editor_ran = false;
  std::string other_index;
  if (k != key::kEsc) {
    other_index = index_path_in(source);
    if (!q.machine.fs().exists(other_index)) other_index = source + "FORM.UPD";
    if (!q.machine.fs().exists(other_index)) {
      // Nothing is created in the other directory.
      show_message(q, msg::kIndexOpenFailed, platform::recman_status::kFileNotFound);
      other_index.clear();
    }
  }
  if (!other_index.empty()) {
    shell.data_dir = source;
    shell.form_index_path = other_index;
    q.index.index_read_only = true;
    show_form_list(q);
    if (select_form(q, q.index.current_form.data(), kPurposeCopy) == key::kEnter &&
        read_form(q, q.index.current_form_name()) == 0) {
      s.copying_form = true;
      form_file_names(q);
      if (load_copy_source(q)) {
        db_close(q, other_index);
        q.index.index_read_only = false;
        shell.data_dir = s.saved_dir;
        set_source(q, source);
        shell.form_index_path = index_path_in(shell.data_dir);
        // This directory's list again, under the row the new form is typed on.
        const records::FormIndexRecord kept = q.index.record;
        shell.index_state = 0;
        show_page(q, kFirstFormRow, kListRows, PageDirection::kForward, "");
        q.index.record = kept;
        uint16_t last_key = 0;
        editor_ran = define_and_save_copy(q, last_key);
      }
      s.copying_form = false;
    }
    db_close(q, other_index);
    q.index.index_read_only = false;
  }
  shell.data_dir = s.saved_dir;
  shell.form_index_path = index_path_in(shell.data_dir);
  form_file_names(q);
  if (!editor_ran) show_form_list(q);
}

}  // namespace qv
