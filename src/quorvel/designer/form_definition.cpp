// The definition row: a new form's catalog record typed on a row of the form
// list, field by field.
#include <algorithm>
#include <cstring>
#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/catalog/form_rows.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/program.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kNameCol = 4, kDescriptionCol = 15, kLineSpacingCol = 58, kCharSpacingCol = 62, kCopiesCol = 66,
              kFeedTypeCol = 76;
constexpr int kNameWidth = 8, kDescriptionWidth = 40, kCopiesWidth = 5;
// Field numbers double as offsets into the prompts, so the order here, in edit_field_number and in
// the messages must stay the same.
constexpr int kFirstField = 1, kLastField = 6;
constexpr int kMarkerCol = 1;

// Lower-case letters and blanks are outside the set, so fold_name turns them into "_" too: "A B"
// becomes "A_B".
bool in_name_set(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '#' || c == '$' || c == '%' || c == '&' ||
         c == '^' || c == '_' || c == '@';
}

// Typed names keep only characters that can name a file: "/" would name a
// folder, so it becomes "_" like every other character outside the set.
void fold_name(char* name) {
  for (char* p = name; *p; ++p) {
    if (!in_name_set(*p)) *p = '_';
  }
}

// read_form overwrites q.index.record, which holds the definition being typed, so the record is
// set aside and put back whatever the result.
bool form_exists(Quorvel& q, const char* name) {
  const records::FormIndexRecord kept = q.index.record;
  const bool exists = read_form(q, name) == 0;
  q.index.record = kept;
  return exists;
}

// Repeats until a usable name is typed or Esc is pressed. A refused name never reaches the record,
// so the next round starts again from the name the record already holds.
uint16_t edit_name(Quorvel& q, int row) {
  for (;;) {
    char name[kNameWidth + 1] = {};
    const std::string current = q.index.record.name();
    std::memcpy(name, current.data(), std::min<std::size_t>(current.size(), kNameWidth));
    q.keys.upper_case_mode = true;
    const uint16_t k = edit_line(q, row, kNameCol, attr_bright(q), kNameWidth, '_', attr_bright(q), name);
    // Switched off before any way out of the loop, so the mode does not carry over into the
    // description field.
    q.keys.upper_case_mode = false;
    if (k == key::kEsc) return k;
    fold_name(name);
    if (name[0] == 0) {
      beep(q);
      continue;
    }
    if (form_exists(q, name)) {
      hide_cursor(q);
      show_message(q, msg::kDuplicateFormName);
      normal_cursor(q);
      show_prompt(q, msg::kFormNamePrompt);
      continue;
    }
    q.index.record.set_name(name);
    // fold_name may have changed what was typed, so the field is drawn again; the underscores go
    // first to cover the rest of a longer text.
    put_char_run(q, row, kNameCol, attr_bright(q), '_', kNameWidth);
    put_text(q, row, kNameCol, attr_bright(q), name);
    return k;
  }
}

uint16_t edit_description(Quorvel& q, int row) {
  char text[kDescriptionWidth + 1] = {};
  const std::string current = q.index.record.description();
  std::memcpy(text, current.data(), std::min<std::size_t>(current.size(), kDescriptionWidth));
  const uint16_t k = edit_line(q, row, kDescriptionCol, attr_bright(q), kDescriptionWidth, '_', attr_bright(q), text);
  // After Esc the record keeps its earlier description.
  if (k != key::kEsc) q.index.record.set_description(text);
  return k;
}

bool ends_field(uint16_t k) {
  return k == key::kEnter || k == key::kTab || k == key::kShiftTab || k == key::kEsc;
}

// One key chooses among `allowed`; it is stored and moves on as Enter does.
uint16_t edit_choice(Quorvel& q, int row, int col, const char* allowed, uint8_t& value) {
  for (;;) {
    put_char(q, row, col, attr_bright(q), value);
    set_cursor(q, row, col);
    uint16_t k = read_key(q);
    // Only codes below 256 are treated as characters; "n" (110) becomes 110 - 97 + 65 = 78, "N".
    if (k < 256 && k >= 'a' && k <= 'z') k = static_cast<uint16_t>(k - 'a' + 'A');
    // Zero is excluded because strchr would match it with the end of `allowed`. Larger codes are
    // excluded because the cast drops their high byte: 334 would turn into 78 and pass as "N".
    if (k < 256 && k != 0 && std::strchr(allowed, static_cast<char>(k))) {
      value = static_cast<uint8_t>(k);
      put_char(q, row, col, attr_bright(q), value);
      return key::kEnter;
    }
    // The value is untouched here, so leaving the field keeps the earlier choice; other keys are
    // ignored and the loop reads again.
    if (ends_field(k)) return k;
  }
}

uint16_t edit_copies(Quorvel& q, int row) {
  for (;;) {
    char text[kCopiesWidth + 1] = {};
    const std::string current = q.index.record.copies_to_keep();
    std::memcpy(text, current.data(), std::min<std::size_t>(current.size(), kCopiesWidth));
    put_char_run(q, row, kCopiesCol, attr_bright(q), '_', kCopiesWidth);
    const uint16_t k = edit_line(q, row, kCopiesCol, attr_bright(q), kCopiesWidth, '_', attr_bright(q), text);
    bool digits = true;
    for (const char* p = text; *p; ++p) digits = digits && *p >= '0' && *p <= '9';
    // A text with anything but digits is dropped and the field starts over from the record's
    // value. An empty text passes the test and is stored as empty.
    if (!digits) continue;
    q.index.record.set_copies_to_keep(text);
    return k;
  }
}

// The single-letter settings are edited in a local copy and written back afterwards, which changes
// nothing when no allowed key was pressed. Field 6, the feed type, is handled by the default case.
uint16_t edit_field_number(Quorvel& q, int row, int field) {
  records::FormIndexRecord& r = q.index.record;
  uint8_t v = 0;
  uint16_t k = 0;
  switch (field) {
    case 1: return edit_name(q, row);
    case 2: return edit_description(q, row);
    case 3:
      v = r.line_spacing();
      k = edit_choice(q, row, kLineSpacingCol, "NC", v);
      r.set_line_spacing(v);
      return k;
    case 4:
      v = r.char_spacing();
      k = edit_choice(q, row, kCharSpacingCol, "NC", v);
      r.set_char_spacing(v);
      return k;
    case 5: return edit_copies(q, row);
    default:
      v = r.feed_type();
      k = edit_choice(q, row, kFeedTypeCol, "HSC", v);
      r.set_feed_type(v);
      return k;
  }
}

}  // namespace

uint16_t define_form_row(Quorvel& q, int row) {
  normal_cursor(q);
  records::FormIndexRecord& r = q.index.record;
  // Only a zero byte gets a default, so a record read from a source form keeps its own settings
  // when it is copied.
  if (r.line_spacing() == 0) r.set_line_spacing('N');
  if (r.char_spacing() == 0) r.set_char_spacing('N');
  if (r.feed_type() == 0) r.set_feed_type('H');
  // Covers columns 4 to 76 inclusive, 76 - 4 + 1 = 73 cells.
  paint_attr(q, row, kNameCol, attr_bright(q), kFeedTypeCol - kNameCol + 1);

  int field = kFirstField;
  uint16_t k = 0;
  for (;;) {
    // The six prompts must be numbered consecutively from kFormNamePrompt: field 1 shows that
    // message, field 6 the one five further on.
    show_prompt(q, msg::kFormNamePrompt + field - 1);
    k = edit_field_number(q, row, field);
    if (k == key::kEsc) break;
    if (k == key::kEnter || k == key::kTab) {
      // Enter or Tab on the last field completes the definition, while Shift+Tab on the first
      // wraps round to the last. A field that ends with some other key is simply edited again.
      if (field == kLastField) break;
      ++field;
    } else if (k == key::kShiftTab) {
      field = field == kFirstField ? kLastField : field - 1;
    }
  }
  hide_cursor(q);
  clear_bottom_line(q);
  // Redrawing the list removes the half-typed row, so callers need not draw anything after Esc.
  if (k == key::kEsc) show_form_list(q);
  return k;
}

// The row shows q.index.record as the caller left it, which for a copy is the source's record, and
// the definition then edits that record in place.
uint16_t new_form_row(Quorvel& q) {
  scroll_form_rows(q, false);
  put_text(q, kFirstFormRow, kMarkerCol, attr_bright(q), "-\x10");
  draw_form_row(q, kFirstFormRow);
  q.catalog.name_at(kFirstFormRow).clear();  // not a stored form: nothing to select there
  q.shell.index_state = 1;
  const uint16_t k = define_form_row(q, kFirstFormRow);
  // current_form changes only once the definition is complete; after Esc it still names the form
  // chosen before. The file names are built last because they must follow the new name.
  if (k != key::kEsc) {
    const std::string name = q.index.record.name();
    q.index.current_form.fill(0);
    std::memcpy(q.index.current_form.data(), name.data(), std::min<std::size_t>(name.size(), 8));
    form_file_names(q);
  }
  return k;
}

}  // namespace qv
