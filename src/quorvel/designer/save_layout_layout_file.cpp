// Steps 2 and 3 of saving a layout: the layout database. It is written
// under a name of its own and takes the place of the old one only when every
// blank is in it, so a failure leaves the old layout whole.
#include <array>
#include <string>

#include "platform/recman/record_manager.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/designer/form_files.h"
#include "quorvel/designer/save_layout_steps.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"
#include "records/layout_header.h"

namespace qv {

namespace {

constexpr int16_t kStepCopies = 4;
constexpr uint16_t kLayoutPageSize = 2048;
constexpr int kMessageRow = 24;

std::string new_layout_path(const Quorvel& q) {
  return form_file(q.shell.data_dir, q.index.current_form_name(), kNewLayoutExtension);
}

bool create_layout_file(Quorvel& q, const std::string& path) {
  const uint16_t flags = key_flags::kDuplicates | key_flags::kModifiable;
  std::vector<uint8_t> spec = file_specification(records::BlankRecord::kSize, kLayoutPageSize,
                                                 {{13, 5, flags}, {18, 41, flags}});
  db_remove(q, path);  // left by an earlier save that failed
  int16_t st = db_create(q, path, spec);
  if (st != 0) {
    show_message(q, msg::kLayoutCreateFailed, st);
    return false;
  }
  records::LayoutHeader header = records::LayoutHeader::from_form(q.index.record);
  st = db_open(q, path, header.bytes, -1);
  if (st == 0) st = db_insert(q, path);
  db_close(q, path);
  if (st != 0) {
    show_message(q, msg::kLayoutAddFailed, st);
    return false;
  }
  return true;
}

// The cells of a blank placed on the custom screen, when all of them lie in
// the image.
bool on_image(const records::BlankRecord& b) {
  return b.length() >= 0 && ScreenImage::inside(b.screen_row(), b.screen_col()) &&
         b.screen_col() + b.length() <= kScreenImageCols;
}

void fill_cells(Quorvel& q, const records::BlankRecord& b, uint8_t c) {
  ScreenImage& image = q.custom_screen.image;
  for (int k = 0; k < b.length(); ++k) {
    const int col = b.screen_col() + k;
    image.set(b.screen_row(), col, c, image.attr(b.screen_row(), col));
  }
}

// The image read back holds the "_" cells of every placed blank; they are
// cleared first so that each blank is checked only against the others.
void clear_placed_cells(Quorvel& q) {
  for (const auto& b : used_blanks(q.blanks)) {
    if (b.on_custom_screen() != 0 && on_image(b)) fill_cells(q, b, ' ');
  }
}

void take_off_screen(records::BlankRecord& b) {
  b.set_on_custom_screen(0);
  b.set_screen_row(0);
  b.set_screen_col(0);
  b.set_entry_position(0);
}

// A placed blank stays on the custom screen when its cells lie within the
// image (short of column 137) and no other blank holds any of them.
void check_screen_place(Quorvel& q, records::BlankRecord& b, int16_t& next_entry) {
  if (b.on_custom_screen() == 0) return;
  bool free = on_image(b);
  for (int k = 0; free && k < b.length(); ++k) {
    if (q.custom_screen.image.ch(b.screen_row(), b.screen_col() + k) == kBlankCellChar) free = false;
  }
  if (!free) {
    take_off_screen(b);
    return;
  }
  fill_cells(q, b, kBlankCellChar);
  b.set_entry_position(next_entry++);
}

int16_t write_blanks(Quorvel& q, const std::string& path) {
  int16_t st = db_open(q, path, q.blanks[0].bytes, -1);
  if (st != 0) {
    show_message(q, msg::kLayoutOpenFailed, st);
    return st;
  }
  put_char_run(q, kMessageRow, 0, attr_bright(q), ' ', 80);
  const bool check_screen = !q.layout_save.copying_form && q.layout_save.custom_screen_read;
  if (check_screen) clear_placed_cells(q);
  const int count = used_blank_count(q.blanks);
  int16_t next_entry = 1;
  for (int i = 0; i < count && st == 0; ++i) {
    records::BlankRecord& b = q.blanks[i];
    b.recompute_blank_id();
    if (check_screen) check_screen_place(q, b, next_entry);
    show_progress(q, i + 1, count, 1);
    st = db_insert(q, path, b.bytes);
  }
  clear_bottom_line(q);
  db_close(q, path);
  if (st != 0) show_message(q, msg::kLayoutAddFailed, st);
  return st;
}

// The new file takes the old one's name, with its log if the record manager
// left one beside it; whatever stood beside the old file goes.
bool put_in_place(Quorvel& q, const std::string& from, const std::string& to) {
  platform::DosFs& fs = q.machine.fs();
  for (std::string_view side : {"-wal", "-journal", "-shm"}) {
    const std::string old_side = to + std::string(side), new_side = from + std::string(side);
    if (fs.exists(old_side)) fs.remove(old_side);
    if (!fs.exists(new_side)) continue;
    if (side == "-shm") {
      fs.remove(new_side);  // rebuilt by whoever opens the file next
    } else {
      fs.rename(new_side, old_side);
    }
  }
  if (!fs.rename(from, to)) {
    show_message(q, msg::kLayoutCreateFailed, platform::recman_status::kIoError);
    return false;
  }
  return true;
}

}  // namespace

bool save_step_layout_file(Quorvel& q) {
  LayoutSaveState& s = q.layout_save;
  if (!s.copying_form) {
    const std::string screen = custom_screen_file_name(q.shell.data_dir, q.index.current_form_name());
    if (q.machine.fs().exists(screen)) {
      read_custom_screen(q, screen);
      s.custom_screen_read = true;
    }
  }
  // Another program may have taken up the form while the save asked its
  // questions.
  if (!form_files_alone(q, false)) return false;
  const std::string path = new_layout_path(q);
  if (!create_layout_file(q, path)) {
    db_remove(q, path);
    return false;
  }
  s.save_step = 3;
  if (write_blanks(q, path) != 0 || !put_in_place(q, path, q.index.layout_path)) {
    db_remove(q, path);
    return false;
  }
  // The layout on disk now matches the table: nothing to put back.
  s.places_before.clear();
  s.save_step = kStepCopies;
  return true;
}

}  // namespace qv
