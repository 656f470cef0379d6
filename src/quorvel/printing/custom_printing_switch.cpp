// Type > Custom: switches the form between printing onto its paper form and
// printing through its custom entry screen.
#include <cctype>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kAnswerRow = 24, kAnswerCol = 49;

void clear_menu_rows(Quorvel& q) { fill_window(q, 22, 0, 24, 79, attr_normal(q)); }

// True for Y, false for N or Esc; other keys are not an answer.
bool wants_switch(Quorvel& q) {
  for (;;) {
    const uint16_t k = read_key(q);
    if (k == key::kEsc) return false;
    const int c = k < 0x100 ? std::toupper(k) : 0;
    if (c == 'N') return false;
    if (c == 'Y') return true;
  }
}

}  // namespace

void toggle_custom_printing(Quorvel& q) {
  const std::string form = q.index.current_form_name();
  if (!form_name_acceptable(form) ||
      !q.machine.fs().exists(custom_screen_file_name(q.shell.data_dir, form))) {
    show_message(q, msg::kNoCustomScreen);
    return;
  }
  if (int16_t st = read_form(q, form); st != 0) {
    show_message(q, msg::kNoFormIndexEntry, st);
    return;
  }
  records::FormIndexRecord& record = q.index.record;
  const bool on = record.custom_printing() == 1;

  clear_menu_rows(q);
  show_prompt(q, on ? msg::kCustomPrintingOn : msg::kCustomPrintingOff);
  set_cursor(q, kAnswerRow, kAnswerCol);
  normal_cursor(q);
  const bool flip = wants_switch(q);
  hide_cursor(q);
  clear_menu_rows(q);
  if (!flip) return;

  record.set_custom_printing(on ? 0 : 1);
  if (int16_t st = db_update(q, q.shell.form_index_path); st != 0) {
    show_message(q, msg::kIndexReviseFailed, st);
    // The flag in memory stays what the catalog holds.
    record.set_custom_printing(on ? 1 : 0);
  }
}

}  // namespace qv
