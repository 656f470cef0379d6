// Resolving a link blank: against another form's copies, or this form's own.
#include <memory>

#include "platform/codepage/ascii_case.h"
#include "quorvel/links/link_fill.h"
#include "quorvel/links/linked_layout.h"
#include "quorvel/links/links.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int16_t kReadOnly = -2;

std::span<uint8_t> whole(CopyBuffer& c) { return {c.bytes.data(), c.bytes.size()}; }

// Reads, along key `key_number` of the open copies database `path` into its
// data buffer `found`, the first stored copy at or after `value`, passing
// over the default copy (whose values are only what new copies start with).
bool read_first_at_or_after(Quorvel& q, const std::string& path, int key_number, std::string_view value,
                            const CopyBuffer& found) {
  int16_t st = db_get_ge(q, path, static_cast<int16_t>(key_number), value);
  while (st == 0 && found.holds_default_copy()) st = db_get_next(q, path);
  return st == 0;
}

bool resolve_in_other_form(Quorvel& q, int link, std::string_view value) {
  const records::BlankRecord link_blank = q.blanks[link];
  const std::string base = q.shell.data_dir + link_blank.linked_form();
  const std::shared_ptr<const BlankTable> linked = linked_layout(q, base + ".FEL");
  if (!linked) return false;
  const int key_position = find_by_id(*linked, link_blank.source_ref());
  const int key_number = key_ordinal(*linked, key_position);
  if (key_number == 0) return false;
  const records::BlankRecord& key_blank = (*linked)[key_position];

  // The work buffer: the linked form's copy is read here, never into the copy
  // being edited, and on a block of its own so this form's files stay put.
  const auto found = std::make_unique<CopyBuffer>();
  const std::string copies_path = base + ".FE";
  if (db_open(q, copies_path, whole(*found), kReadOnly) != 0) {
    db_close(q, copies_path);  // the failed open's slot
    return true;
  }
  const bool read = read_first_at_or_after(q, copies_path, key_number, value, *found);
  db_close(q, copies_path);
  if (!read || !platform::starts_with_ignoring_ascii_case(blank_value(*found, key_blank), value)) return false;

  fill_from_found_copy(q.blanks, link, q.copy, *linked, key_blank, *found);
  return true;
}

// A link to this form reads the form's own copies file, which moves it: the
// copy being edited and the place it is stored at are kept and given back,
// so the next Save still updates that copy.
bool resolve_in_same_form(Quorvel& q, int link, std::string_view value) {
  const records::BlankRecord link_blank = q.blanks[link];
  const int key_position = find_by_id(q.blanks, link_blank.source_ref());
  const int key_number = key_ordinal(q.blanks, key_position);
  if (key_number == 0) {
    show_message(q, msg::kLinkNotFound);
    return false;
  }
  if (q.shell.copy_state == 0) return false;

  const std::string& path = q.index.copies_path;
  const auto edited = std::make_unique<CopyBuffer>(q.copy);
  const std::string key(value);
  const DbPlace place = db_note_place(q, path);
  int16_t st = db_get_equal(q, path, static_cast<int16_t>(key_number), key);
  while (st == 0 && q.copy.holds_default_copy()) {
    st = db_get_next(q, path);
    if (st == 0 && !platform::equal_ignoring_ascii_case(blank_value(q.copy, q.blanks[key_position]), key)) {
      st = platform::recman_status::kKeyNotFound;
    }
  }
  const bool found = st == 0;
  if (found) fill_from_found_copy(q.blanks, link, *edited, q.blanks, q.blanks[key_position], q.copy);
  if (place.held) db_return_to_place(q, path, place);
  q.copy = *edited;
  return found;
}

}  // namespace

bool resolve_link(Quorvel& q, int blank) {
  const records::BlankRecord& link = q.blanks[blank];
  // An empty value would match the first stored copy: nothing is asked for.
  const std::string value(blank_value(q.copy, link));
  if (value.empty()) return false;
  if (link.linked_form() == q.index.current_form_name()) return resolve_in_same_form(q, blank, value);
  return resolve_in_other_form(q, blank, value);
}

}  // namespace qv
