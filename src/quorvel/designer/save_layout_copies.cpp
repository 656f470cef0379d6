// Steps 8 and 4 of saving a layout: a copied form's custom screen and page
// marks, then the custom screen file and the default copy.
#include "platform/recman/record_manager.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/designer/form_files.h"
#include "quorvel/designer/save_layout_steps.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int16_t kStepPlaces = 1, kStepEndOfForm = 6;

std::span<uint8_t> copy_span(Quorvel& q) { return {q.copy.bytes.data(), q.copy.bytes.size()}; }

int16_t insert_default_copy(Quorvel& q) {
  q.copy.clear();
  q.copy.set_stamp(kDefaultStamp);
  return db_insert(q, q.index.copies_path);
}

}  // namespace

bool save_step_copy_screen(Quorvel& q) {
  LayoutSaveState& s = q.layout_save;
  const std::string screen = custom_screen_file_name(s.source_dir, s.source_form, true);
  if (q.machine.fs().exists(screen)) {
    read_custom_screen(q, screen);
    // The page marks written with the screen are the source's own.
    const std::string new_marks = q.index.pagemark_path;
    q.index.pagemark_path = form_file(s.source_dir, s.source_form, ".FEP");
    load_page_marks(q);
    q.index.pagemark_path = new_marks;
    if (!write_custom_screen(q, true)) return false;
  }
  q.shell.index_state = 1;
  s.save_step = kStepPlaces;
  return true;
}

bool save_step_copies(Quorvel& q) {
  LayoutSaveState& s = q.layout_save;
  if (s.custom_screen_read) {
    // Only the image goes back, with the entry blanks the layout step marked
    // on it: the placements are in the layout just written, and the page
    // marks and the save's step are not this step's to write.
    const std::string screen = custom_screen_file_name(q.shell.data_dir, q.index.current_form_name());
    if (!write_custom_screen_image(q, screen)) return false;
  }
  const std::string& path = q.index.copies_path;
  int16_t st = db_open(q, path, copy_span(q), -1);
  if (st != 0) {
    show_message(q, msg::kCopiesOpenFailed, st);
    return false;
  }
  if (s.recreated) {
    DataCopy copied = s.copying_form ? copy_form_data(q) : DataCopy::kNotCopied;
    if (copied == DataCopy::kFailed) {
      db_close(q, path);
      return false;
    }
    if (copied != DataCopy::kCopiedWithDefault) st = insert_default_copy(q);
    if (st != 0) {
      show_message(q, msg::kCopyAddFailed, st);
      db_close(q, path);
      return false;
    }
  }
  db_close(q, path);
  q.shell.copy_state = 0;
  s.save_step = kStepEndOfForm;
  return true;
}

}  // namespace qv
