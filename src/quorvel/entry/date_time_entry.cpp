// The date and time editors: three two-character parts in a fixed template,
// checked part by part (not in pattern entry), stored in 8 characters.
#include <cstring>
#include <ctime>

#include "quorvel/entry/date_value.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// Edits a date or time blank directly in the copy buffer, one two-character part at a time. Both
// public editors run edit_parts and differ only in the Editor they pass. For each part, edit_field
// takes the text, part_valid checks it against the parts already stored, and the result is written
// back before the next part starts. Leaving goes through done, which reduces a value without
// content to NULs, except when an empty part outside pattern entry clears the whole value itself.
// Either way the ending key is left in last_key.
constexpr int kValueLength = 8;
constexpr int kParts = 3;
constexpr int kFieldCols[kParts] = {0, 3, 6};
// February has 29 here because the day is checked before the year is typed; the year check settles
// leap years.
constexpr int kMonthLengths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const uint16_t kDateExitKeys[] = {0x2000 /* Alt+D */, key::kF10, kEndOfKeyList};
const uint16_t kTimeExitKeys[] = {0x1400 /* Alt+T */, key::kF10, kEndOfKeyList};

struct Editor {
  const char* template_text;
  int offsets[kParts];  // where each part is stored
  char separator_2;     // put at offsets 2 and 5
  char separator_5;
  const uint16_t* exit_keys;
  uint16_t fill_key;
  int invalid_message;
};

// Parts are typed month, day, year but stored year first: part 0 goes to offset 3, part 1 to
// offset 6 and part 2 to offset 0.
const Editor kDateEditor = {"__/__/__", {3, 6, 0}, '/', '/', kDateExitKeys, 0x2000, msg::kInvalidDate};
const Editor kTimeEditor = {"__:__ __", {0, 3, 6}, ':', ' ', kTimeExitKeys, 0x1400, msg::kInvalidTime};

// Compares addresses, so an Editor must be passed by reference; a copy of kDateEditor would be
// treated as a time.
bool is_date(const Editor& ed) { return &ed == &kDateEditor; }

int two_digits(const char* p) {
  if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return -1;
  return (p[0] - '0') * 10 + (p[1] - '0');
}

bool ends_at_once(uint16_t k) {
  switch (k) {
    case key::kEsc:
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlPgUp:
    case key::kCtrlPgDn:
      return true;
    default:
      return false;
  }
}

// Checks part `part` (two digits or characters) against what is stored.
bool part_valid(const Editor& ed, int part, const char* text, const char* value) {
  const int n = two_digits(text);
  if (!is_date(ed)) {
    if (part == 0) return n >= 0 && n <= 23;
    if (part == 1) return n >= 0 && n <= 59;
    return true;  // the suffix is free
  }
  const int month = two_digits(value + 3);
  switch (part) {
    case 0: return n >= 1 && n <= 12;
    // The month was stored as part 0 before the day is checked. Without a usable month, the day
    // may go up to 31.
    case 1: return n >= 1 && n <= (month >= 1 && month <= 12 ? kMonthLengths[month - 1] : 31);
    default: {
      if (n < 0) return false;
      const bool feb_29 = month == 2 && two_digits(value + 6) == 29;
      // 88 % 4 is 0, so 02/29/88 passes; 87 % 4 is 3, so 02/29/87 is rejected at the year. Year 00
      // counts as a leap year.
      return !feb_29 || n % 4 == 0;
    }
  }
}

void draw_field(Quorvel& q, const Editor& ed, int row, int col, uint8_t attr, const char* value) {
  put_text(q, row, col, attr, ed.template_text);
  if (is_date(ed)) {
    // An empty date draws nothing, which leaves the template's underscores visible.
    show_date(q, row, col, attr, value, 0);
    return;
  }
  for (int i = 0; i < kValueLength; ++i) {
    if (value[i] != 0) put_char(q, row, col + i, attr, static_cast<uint8_t>(value[i]));
  }
}

void put_two_digits(char* at, int n) {
  // The second remainder keeps a negative number in range: -1 becomes 99, and the year 2007
  // becomes 07.
  n = ((n % 100) + 100) % 100;
  at[0] = static_cast<char>('0' + n / 10);
  at[1] = static_cast<char>('0' + n % 10);
}

// Today as YY/MM/DD, or now in 12-hour form as HH:MM AM / HH:MM PM.
void fill_from_clock(Quorvel& q, const Editor& ed, char* value) {
  const std::tm now = q.machine.clock().now();
  if (is_date(ed)) {
    put_two_digits(value, now.tm_year + 1900);
    put_two_digits(value + 3, now.tm_mon + 1);
    put_two_digits(value + 6, now.tm_mday);
    value[2] = value[5] = '/';
    return;
  }
  const int hour = now.tm_hour;
  // Hour 0 becomes 12, 12 stays and 23 becomes 11.
  put_two_digits(value, hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour));
  put_two_digits(value + 3, now.tm_min);
  value[2] = ':';
  // Copies three characters without the terminator, filling offsets 5 to 7; the leading space is
  // the second separator.
  std::memcpy(value + 5, hour >= 12 ? " PM" : " AM", 3);
}

bool pattern_asks_for_something(const char* value) {
  for (int off : {0, 1, 3, 4, 6, 7}) {
    if (value[off] != 0 && value[off] != '?') return true;
  }
  return false;
}

uint16_t finish(Quorvel& q, uint16_t k) {
  q.keys.last_key = k;
  return k;
}

uint16_t edit_parts(Quorvel& q, const Editor& ed, int row, int col, uint8_t attr, int blank) {
  char* value = q.copy.value(q.blanks[blank].data_offset());
  const bool pattern = q.entry.pattern_entry;
  value[2] = ed.separator_2;
  value[5] = ed.separator_5;
  draw_field(q, ed, row, col, attr, value);

  // An edit that leaves no digits leaves the empty value of 8 NUL bytes, not
  // the separators alone. In pattern entry the same goes for a value whose
  // parts are all "?" or empty: it asks for nothing, so it must also match a
  // copy whose value is empty, which holds no separators.
  auto done = [&](uint16_t k) {
    if (pattern ? !pattern_asks_for_something(value) : !date_time_has_parts(value)) {
      std::memset(value, 0, kValueLength);
      if (pattern) draw_field(q, ed, row, col, attr, value);
    }
    return finish(q, k);
  };

  int part = 0;
  for (;;) {
    const int at = ed.offsets[part];
    char text[3] = {value[at], value[at + 1], 0};
    if (text[0] == 0) text[1] = 0;

    const uint16_t* caller_keys = q.keys.exit_keys;
    q.keys.exit_keys = ed.exit_keys;
    const uint16_t k = edit_field(q, row, col + kFieldCols[part], attr, 2, '_', attr, text, 2);
    q.keys.exit_keys = caller_keys;

    // The text of the current part is dropped here, while parts accepted earlier stay stored.
    if (ends_at_once(k)) return done(k);
    if (k == key::kShiftTab) {
      if (part == 0) return done(k);
      --part;
      continue;
    }
    // Tested before the Alt+letter branch, which could otherwise take the fill key for a menu
    // letter. The caller sees Enter.
    if (k == ed.fill_key) {
      fill_from_clock(q, ed, value);
      draw_field(q, ed, row, col, attr, value);
      return done(key::kEnter);
    }
    if (k == key::kF10 && pattern) return done(k);
    if (alt_letter_index(k) >= 0) {
      q.keys.last_key = k;
      alt_letter_to_menu(q);
      // last_key is read again because handing the letter to the menu can replace it.
      return done(q.keys.last_key);
    }

    const std::size_t len = std::strlen(text);
    if (pattern) {
      if (len < 2) text[0] = text[1] = 0;
    } else {
      if (len == 0) {
        // Leaving any one part empty clears all three and the separators, and ends the edit.
        std::memset(value, 0, kValueLength);
        draw_field(q, ed, row, col, attr, value);
        return finish(q, k);
      }
      if (len == 1) {
        // A single "7" becomes "07".
        text[1] = text[0];
        text[0] = '0';
      }
      if (!part_valid(ed, part, text, value)) {
        show_message(q, ed.invalid_message);
        draw_field(q, ed, row, col, attr, value);
        // Entry restarts at the first part, but the parts accepted so far remain in the value and
        // are offered again.
        part = 0;
        continue;
      }
    }
    // Stored before moving on, because the day check reads the month from the value and the year
    // check reads both month and day.
    value[at] = text[0];
    value[at + 1] = text[1];
    draw_field(q, ed, row, col, attr, value);
    if (++part < kParts) continue;

    if (pattern) {
      for (int i = 0; i < kValueLength; ++i) {
        if (value[i] == 0) value[i] = '?';
      }
      draw_field(q, ed, row, col, attr, value);
    }
    return done(k);
  }
}

}  // namespace

uint16_t edit_date_blank(Quorvel& q, int row, int col, uint8_t attr, int blank) {
  return edit_parts(q, kDateEditor, row, col, attr, blank);
}

uint16_t edit_time_blank(Quorvel& q, int row, int col, uint8_t attr, int blank) {
  return edit_parts(q, kTimeEditor, row, col, attr, blank);
}

}  // namespace qv
