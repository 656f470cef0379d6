/*
 * Hands a stored form to the resident print formatter and sets its hot key. A load first reads the
 * whole layout into memory, then writes it with the form's name, record and settings into the
 * areas of the link's segment, and last sends a commit message that makes the resident take them.
 * The hot key goes the same way, areas first and commit after. Both entry points call
 * resident_present before anything else, because the later steps use q.resident.link without
 * testing it. A commit that gets no answer drops the link.
 */
#include "quorvel/resident_control/resident_load.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel/catalog/catalog.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/resident_control/hot_key_table.h"
#include "quorvel/resident_control/resident_control.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/pick.h"
#include "quorvel/ui/screen.h"
#include "records/kelix_form_file.h"
#include "records/layout_header.h"
#include "records/resident_interface.h"

namespace qv {

namespace pr = platform::resident;
using records::ResidentArea;

namespace {

constexpr std::size_t kLayoutCap = records::KelixFormHeader::kMaxBlanks;  // 599, the end record after them

// A failed read can leave blanks here next to a non-zero status, so status has to be tested before
// the blanks are used.
struct LayoutCopy {
  std::vector<records::BlankRecord> blanks;
  int16_t status = 0;  // 0, or the record manager's status of the failed open or read
};

// The current form's blank records in key order, the layout header skipped,
// at most 599 of them.
LayoutCopy read_layout_copy(Quorvel& q) {
  LayoutCopy copy;
  // db_open is given this buffer once, and each later get leaves its record in it, so it must live
  // until db_close.
  std::array<uint8_t, records::BlankRecord::kSize> buffer{};
  const std::string& name = q.index.layout_path;
  if (int16_t st = db_open(q, name, buffer, -1); st != 0) {
    copy.status = st;
    return copy;
  }
  int16_t st = db_get_first(q, name, 0);
  // When the first record carries no header mark it is already a blank and is kept.
  if (st == 0 && buffer[records::BlankRecord::kType] == records::BlankRecord::kHeaderMark) {
    st = db_get_next(q, name);
  }
  while (st == 0 && copy.blanks.size() < kLayoutCap) {
    records::BlankRecord r;
    std::memcpy(r.data(), buffer.data(), r.size());
    copy.blanks.push_back(r);
    show_progress(q, static_cast<int>(copy.blanks.size()), 0, 0);
    st = db_get_next(q, name);
  }
  db_close(q, name);
  // End of file is the normal way out of the loop, and st is still 0 when the cap ended it; other
  // statuses mean that the read broke off.
  if (st != 0 && st != platform::recman_status::kEndOfFile) copy.status = st;
  return copy;
}

// The area is zeroed before the copy so that a short value leaves nothing of a longer one behind
// it: AB over ORDER ends as AB and zeros. Bytes beyond the area's size are cut off.
void copy_into(std::span<uint8_t> area, const uint8_t* bytes, std::size_t n) {
  std::fill(area.begin(), area.end(), uint8_t{0});
  std::memcpy(area.data(), bytes, std::min(n, area.size()));
}

// The hand-over: the areas are written, then the resident takes a copy of
// them. False when the resident did not answer (it has gone).
bool hand_over(Quorvel& q, const LayoutCopy& copy, std::string& refusal) {
  pr::ResidentLink& link = *q.resident.link;
  pr::Segment& seg = link.segment();
  std::span<uint8_t> layout = seg.area(ResidentArea::layout);
  std::fill(layout.begin(), layout.end(), uint8_t{0});
  for (std::size_t i = 0; i < copy.blanks.size(); ++i) {
    std::memcpy(layout.data() + i * records::BlankRecord::kSize, copy.blanks[i].data(), records::BlankRecord::kSize);
  }
  // A record of length -1 closes the list right behind the last blank. With 3 blanks it is the
  // fourth record; with the full 599 it is the 600th, so the layout area needs room for 600.
  records::BlankRecord end;
  end.set_length(-1);
  std::memcpy(layout.data() + copy.blanks.size() * records::BlankRecord::kSize, end.data(), end.size());

  const std::string name = q.index.current_form_name();
  // The extra byte takes the name's closing NUL along.
  copy_into(seg.area(ResidentArea::form_name), reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
  copy_into(seg.area(ResidentArea::form_record), q.index.record.data(), q.index.record.size());
  const records::SettingsBlock settings = records::SettingsBlock::compose(q.screen.config, printer_settings(q));
  copy_into(seg.area(ResidentArea::settings), settings.data(), settings.size());

  std::optional<pr::Message> a = link.request({pr::Kind::load_commit, 0, ""});
  if (!a) return false;
  // A refusal is still an answer, so the result is true and the reason travels in refusal. The
  // form file is not written then.
  if (a->value != pr::kAccepted) {
    refusal = a->text;
    return true;
  }
  // The form file beside the resident, for kelix --filter and print queues.
  link.write_file(name + ".kxf", records::encode_kelix_form_file(q.index.record, settings, copy.blanks));
  return true;
}

// The text starts in column 1 and is cut to 78 characters, then stays up until a key is read.
void show_refusal(Quorvel& q, const std::string& text) {
  clear_bottom_line(q);
  put_text(q, 24, 1, attr_message(q), text.substr(0, 78));
  read_whole_key(q);
  clear_bottom_line(q);
}

// With the link gone, the next resident_present tries to connect afresh instead of asking a dead
// connection.
void lost_resident(Quorvel& q) {
  q.resident.link.reset();
  show_message(q, msg::kMustRunKelix);
}

}  // namespace

void resident_load(Quorvel& q) {
  if (!resident_present(q)) {
    show_message(q, msg::kMustRunKelix);
    return;
  }
  // Leaving the form selection by another key than Enter, or a read_form status other than 0,
  // skips the hand-over and only redraws the form list.
  if (select_form(q, q.index.current_form.data(), kPurposeCapture) == key::kEnter &&
      read_form(q, q.index.current_form_name()) == 0) {
    form_file_names(q);
    const LayoutCopy copy = read_layout_copy(q);
    std::string refusal;
    if (copy.status != 0) {
      // Nothing is handed over: the resident keeps the form it had.
      show_message(q, msg::kCannotLoadForm, copy.status);
    } else if (!hand_over(q, copy, refusal)) {
      lost_resident(q);
    } else if (!refusal.empty()) {
      show_refusal(q, refusal);
    }
  }
  show_form_list(q);
}

void resident_hot_key(Quorvel& q) {
  if (!resident_present(q)) {
    show_message(q, msg::kMustRunKelix);
    return;
  }
  int at = 0;
  PickList list;
  list.top = 8;
  list.left = 30;
  list.bottom = 13;
  list.right = 49;
  list.title = " Hot Key Selection ";
  list.prompt_no = msg::kSelectHotKey;
  // The callback moves at, and after pick that same variable names the chosen entry, so pick must
  // end on the entry it fetched last. Returning nothing at either end leaves at unmoved and within
  // 0 to 5.
  list.fetch = [&at](int direction, int16_t& status) -> std::optional<std::string> {
    status = 0;
    switch (direction) {
      case fetch_dir::kFirst: at = 0; break;
      // The 5 here and in the next case is the last index of the six-entry kHotKeys, and both must
      // follow a change of the table's size.
      case fetch_dir::kLast: at = 5; break;
      case fetch_dir::kNext:
        if (at == 5) return std::nullopt;
        ++at;
        break;
      case fetch_dir::kPrevious:
        if (at == 0) return std::nullopt;
        --at;
        break;
      default: break;
    }
    return std::string(kHotKeys[at].name);
  };
  list.window_attr = attr_normal(q);
  list.bar_attr = attr_reverse(q);
  list.frame_attr = attr_frame(q);
  list.title_attr = attr_title(q);
  int16_t status = 0;
  // Leaving the list without a choice returns before the segment is touched.
  if (!pick(q, list, status)) return;
  pr::Segment& seg = q.resident.link->segment();
  seg.set_word(ResidentArea::hot_key_mask, kHotKeys[at].mask);
  const char* name = kHotKeys[at].name;
  // LEFT_RIGHT_SHIFT has 16 characters, so with its NUL it fills the 17-byte field exactly.
  copy_into(seg.area(ResidentArea::hot_key_name), reinterpret_cast<const uint8_t*>(name),
            std::min<std::size_t>(std::strlen(name) + 1, kHotKeyNameField));
  if (!q.resident.link->request({pr::Kind::hot_key_commit, 0, ""})) lost_resident(q);
}

}  // namespace qv
