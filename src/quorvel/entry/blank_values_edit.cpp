// Editing one blank: by its type, with the number check, the desk calculator
// and the refresh of the blanks that depend on it.
#include <cstring>
#include <new>
#include <vector>

#include "quorvel/calc/calc.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool number_text_ok(const char* value, int length) {
  bool digit_seen = false;
  for (int i = 0; i < length && value[i] != 0; ++i) {
    const char c = value[i];
    if (is_digit(c)) {
      digit_seen = true;
    } else if (c == '$' || c == '-') {
      if (digit_seen) return false;
    } else if (c != '.' && c != ',') {
      return false;
    }
  }
  return true;
}

// An N blank whose text begins with "=" asks for the desk calculator, unless
// its value is computed or duplicated.
bool wants_calculator(const records::BlankRecord& b, const char* value) {
  return b.origin() != 'C' && b.origin() != 'D' && value[0] == '=';
}

}  // namespace

bool check_number_blank(Quorvel& q, int blank) {
  const records::BlankRecord& b = q.blanks[blank];
  if (number_text_ok(q.copy.value(b.data_offset()), b.length())) return true;
  show_message(q, msg::kNotNumeric);
  return false;
}

uint16_t edit_blank(Quorvel& q, int blank, int row, int col, uint8_t attr, int width) {
  const records::BlankRecord& b = q.blanks[blank];
  uint16_t k = 0;
  switch (b.type()) {
    case 'D': k = edit_date_blank(q, row, col, attr, blank); break;
    case 'T': k = edit_time_blank(q, row, col, attr, blank); break;
    default: k = edit_field(q, row, col, attr, width, '_', attr, q.copy.value(b.data_offset()), b.length()); break;
  }
  q.keys.last_key = k;
  return k;
}

uint16_t visit_blank(Quorvel& q, int blank, int row, int col, uint8_t attr, int width) {
  const records::BlankRecord& b = q.blanks[blank];
  char* value = q.copy.value(b.data_offset());
  const std::size_t length = static_cast<std::size_t>(b.length());

  // A blank of length 0 (a damaged or foreign layout) holds no value that
  // could change: nothing is kept aside, compared or refreshed for it.
  std::vector<char> old_value;
  bool keep_old = q.entry.auto_transfer && length > 0;
  if (keep_old) {
    try {
      old_value.assign(value, value + length);
    } catch (const std::bad_alloc&) {
      q.entry.auto_transfer = false;
      keep_old = false;
      show_message(q, msg::kNoMemory);
    }
  }

  // The editor writes the text from the start of the field over fill: what
  // was shown before (a right-justified number, a centred text) goes first.
  if (b.type() != 'D' && b.type() != 'T') put_char_run(q, row, col, attr, '_', width);
  uint16_t k = edit_blank(q, blank, row, col, attr, width);
  show_blank_value(q, row, blank, col, attr, 0);

  // A pattern is not a value: "?" may stand in a number blank, and nothing
  // is calculated, duplicated or linked from it.
  if (q.entry.pattern_entry) {
    if (k != 0) {
      q.keys.last_key = k;
      alt_letter_to_menu(q);
      k = q.keys.last_key;
    }
    return k;
  }

  bool number_accepted = false;
  if (b.type() == 'N') {
    if (wants_calculator(b, value)) {
      // The calculator's result is a number the calculations follow as
      // after any typed number; without the memory for its window the "="
      // text stays, and that is no number.
      desk_calculator(q, blank);
      show_blank_value(q, row, blank, col, attr, 0);
      number_accepted = number_text_ok(value, b.length());
      k = 0;
    } else if (check_number_blank(q, blank)) {
      number_accepted = true;
    } else {
      k = 0;
    }
  }

  if (keep_old && std::memcmp(old_value.data(), value, length) != 0) refresh_dependents(q, blank, number_accepted);

  if (k != 0) {
    q.keys.last_key = k;
    alt_letter_to_menu(q);
    k = q.keys.last_key;
  }
  return k;
}

}  // namespace qv
