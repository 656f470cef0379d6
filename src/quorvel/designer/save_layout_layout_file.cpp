// Steps 2 and 3 of saving a layout: the layout database. It is written
// under a name of its own and takes the place of the old one only when every
// blank is in it, so a failure leaves the old layout whole.
#include <algorithm>
#include <array>
#include <vector>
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

std::vector<uint8_t> layout_specification() {
  const uint16_t flags = key_flags::kDuplicates | key_flags::kModifiable;
  return file_specification(records::BlankRecord::kSize, kLayoutPageSize, {{13, 5, flags}, {18, 41, flags}});
}

bool create_layout_file(Quorvel& q, const std::string& path) {
  std::vector<uint8_t> spec = layout_specification();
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

// The records of `path` in the order they were stored.
int16_t read_in_stored_order(Quorvel& q, const std::string& path, std::vector<records::BlankRecord>& out) {
  records::BlankRecord buffer;
  int16_t st = db_open(q, path, buffer.bytes, -1);
  std::vector<uint32_t> positions;
  for (st = st != 0 ? st : db_get_first(q, path, 0); st == 0; st = db_get_next(q, path)) {
    if ((st = db_get_position(q, path)) != 0) break;
    positions.push_back(uint32_t(buffer.bytes[0]) | uint32_t(buffer.bytes[1]) << 8 | uint32_t(buffer.bytes[2]) << 16 |
                        uint32_t(buffer.bytes[3]) << 24);
  }
  if (st == platform::recman_status::kEndOfFile) st = 0;
  std::sort(positions.begin(), positions.end());
  for (std::size_t i = 0; i < positions.size() && st == 0; ++i) {
    for (std::size_t b = 0; b < 4; ++b) buffer.bytes[b] = uint8_t(positions[i] >> (8 * b));
    if ((st = db_get_direct(q, path)) == 0) out.push_back(buffer);
  }
  db_close(q, path);
  return st;
}

// On a server there is no file to rename: the new layout's records replace
// the old one's in one transaction, and the new layout goes.
int16_t move_on_server(Quorvel& q, const std::string& from, const std::string& to) {
  std::vector<records::BlankRecord> blanks;
  if (int16_t st = read_in_stored_order(q, from, blanks); st != 0) return st;
  records::BlankRecord buffer;
  int16_t st = db_open(q, to, buffer.bytes, -1);
  if (st == platform::recman_status::kFileNotFound) {
    db_close(q, to);
    std::vector<uint8_t> spec = layout_specification();
    st = db_create(q, to, spec);
    if (st == 0) st = db_open(q, to, buffer.bytes, -1);
  }
  if (st == 0) st = db_begin_transaction(q);
  if (st != 0) {
    db_close(q, to);
    return st;
  }
  for (st = db_get_first(q, to, 0); st == 0; st = db_get_first(q, to, 0)) {
    if ((st = db_delete(q, to)) != 0) break;
  }
  if (st == platform::recman_status::kEndOfFile) st = 0;
  for (std::size_t i = 0; i < blanks.size() && st == 0; ++i) st = db_insert(q, to, blanks[i].bytes);
  st = st == 0 ? db_end_transaction(q) : (db_abort_transaction(q), st);
  db_close(q, to);
  if (st == 0) db_remove(q, from);
  return st;
}

// The new file takes the old one's name, with its log if the record manager
// left one beside it; whatever stood beside the old file goes.
bool put_in_place(Quorvel& q, const std::string& from, const std::string& to) {
  if (q.machine.recman().on_server()) {
    if (int16_t st = move_on_server(q, from, to); st != 0) {
      show_message(q, msg::kLayoutCreateFailed, st);
      return false;
    }
    return true;
  }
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
