/*
 * Reads one field of a blank at a time on the panel's "Current" row and writes it straight into
 * the blank table. run_step picks the step, and its result tells the editor's loop either which
 * key ended the field or which step to go to instead. Letters come through read_letter, text
 * through edit_line, and the length through Sizing, which redraws the grid at each new size. A
 * step takes back its own change when its setup fails or a length does not fit; undoing the whole
 * run on Esc is left to the caller, so steps may store values at once.
 */
#include "quorvel/designer/blank_definition_steps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit.h"
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/links/link_setup.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kRow = 3;  // the panel's "Current" row
constexpr int kOriginCol = 11, kNameCol = 14, kTypeCol = 56, kPrintCol = 60, kLengthCol = 72, kKeyCol = 77;
constexpr int kNameWidth = 40;
constexpr int kDateTimeLength = 8;
// No navigation key: returned with go_to_step 0 it makes the editor's loop repeat the step, and
// with a step number it is ignored.
constexpr uint16_t kStay = 0;

uint16_t upper(uint16_t k) { return (k >= 'a' && k <= 'z') ? static_cast<uint16_t>(k - 'a' + 'A') : k; }

// strchr also finds the terminating zero, so 0 has to be ruled out first. It converts its argument
// to char as well, so without the 0x100 limit a key code of 0x145 would pass as 0x45, 'E'.
bool one_of(uint16_t k, const char* letters) { return k < 0x100 && k != 0 && std::strchr(letters, k) != nullptr; }

// One letter field: shown, one key read; an accepted letter is stored.
uint16_t read_letter(Quorvel& q, int col, uint8_t current, const char* accepted, uint8_t* chosen) {
  put_char(q, kRow, col, attr_bright(q), current);
  set_cursor(q, kRow, col);
  const uint16_t k = upper(read_key_fresh(q));
  // *chosen is left untouched here, so callers set it to 0 beforehand and test it to tell a letter
  // from a navigation key. Enter on its own therefore keeps the current value and moves on.
  if (!one_of(k, accepted)) return k;
  *chosen = static_cast<uint8_t>(k);
  put_char(q, kRow, col, attr_bright(q), *chosen);
  return key::kEnter;
}

bool has_calc(const Quorvel& q, const records::BlankRecord& b) {
  return find_calc(q, records::make_blank_key(b.row(), b.column())) >= 0;
}

// The new origin is stored only after both guards below have passed, and is taken back if the
// setup it calls for fails.
StepResult origin_step(Quorvel& q, int position) {
  records::BlankRecord& b = q.blanks[position];
  const uint8_t old_origin = b.origin();
  uint8_t letter = 0;
  const uint16_t k = read_letter(q, kOriginCol, old_origin, "EMLPDC", &letter);
  if (letter == 0) return {k, 0};
  // read_letter has already painted the new letter; the old one is shown again until the change is
  // certain.
  put_char(q, kRow, kOriginCol, attr_bright(q), old_origin);
  // Changing a calculated blank to another origin destroys its calculation, so only 'Y' goes
  // ahead; any other key returns to the start of this step with nothing changed.
  if (old_origin == 'C' && letter != 'C' && has_calc(q, b)) {
    show_prompt(q, msg::kDestroyCalc);
    if (upper(read_key_fresh(q)) != 'Y') return {kStay, 1};
    remove_calc(q, b);
    q.designer.calcs_modified = true;
  }
  // A linked blank flagged 'R' cannot give up origin 'L'; the message stays until a key is pressed
  // and the step starts over.
  if (b.ref_flag() == 'R' && old_origin == 'L' && letter != 'L') {
    show_prompt(q, msg::kDependantsUseDelete);
    read_key_fresh(q);
    return {kStay, 1};
  }
  // Kept along with the origin because 'C' forces the type to 'N' before edit_calc runs, and a
  // failed setup must give both back.
  const uint8_t old_type = b.type();
  b.set_origin(letter);
  put_char(q, kRow, kOriginCol, attr_bright(q), letter);
  bool ok = true;
  switch (letter) {
    case 'C':
      b.set_type('N');
      put_char(q, kRow, kTypeCol, attr_bright(q), 'N');
      ok = edit_calc(q);
      if (ok) q.designer.calcs_modified = true;
      break;
    case 'D': ok = setup_duplicate(q); break;
    case 'L': ok = setup_link(q); break;
    case 'P': ok = setup_pull(q); break;
    default: break;
  }
  if (!ok) {
    records::BlankRecord& again = q.blanks[position];
    again.set_origin(old_origin);
    again.set_type(old_type);
    draw_panel_row(q, kRow, position, attr_bright(q));
    return {kStay, 1};
  }
  if (q.designer.definition_copied) draw_grid(q);
  draw_panel_row(q, kRow, position, attr_bright(q));
  return {key::kEnter, 0};
}

StepResult name_step(Quorvel& q, int position) {
  records::BlankRecord& b = q.blanks[position];
  // One byte longer than the name and zeroed, so that a name of the full 40 characters still ends
  // in a zero.
  char text[kNameWidth + 1] = {};
  const std::string name = b.name();
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kNameWidth), text);
  const uint16_t k = edit_line(q, kRow, kNameCol, attr_bright(q), kNameWidth, '_', attr_bright(q), text);
  // Esc drops the typed text; every other ending key, including Shift-Tab, stores it.
  if (k != key::kEsc) b.set_name(text);
  return {k, 0};
}

StepResult type_step(Quorvel& q, int position) {
  records::BlankRecord& b = q.blanks[position];
  uint8_t letter = 0;
  const uint16_t k = read_letter(q, kTypeCol, b.type(), "NDLRCT", &letter);
  if (letter != 0) b.set_type(letter);
  return {k, 0};
}

StepResult print_step(Quorvel& q, int position) {
  records::BlankRecord& b = q.blanks[position];
  uint8_t letter = 0;
  const uint16_t k = read_letter(q, kPrintCol, b.print_flag(), "YN", &letter);
  if (letter != 0) b.set_print_flag(letter);
  return {k, 0};
}

// The length being sized: the grid row shows the blank's run of "_" from
// its column, the window moved right by `shift` when the blank is longer.
struct Sizing {
  Quorvel& q;
  int position;
  int column;
  int length;
  int shift = 0;

  records::BlankRecord& blank() { return q.blanks[position]; }
  // The column where the next blank on the row starts, or the column limit.
  int room_end() {
    // A next blank on a later row sets no limit; only one on the same row does.
    const CursorBlanks at = locate_cursor(q.blanks, static_cast<uint16_t>(blank().row()),
                                          static_cast<uint16_t>(column + 1));
    if (at.next >= 0 && q.blanks[at.next].row() == blank().row()) return q.blanks[at.next].column();
    return kColumnLimit;
  }
  // The length goes into the record and the window into cursor_col before draw_grid, so that the
  // grid is drawn from the new values.
  void show() {
    blank().set_length(static_cast<int16_t>(length));
    q.designer.cursor_col = static_cast<int16_t>(column + shift);
    draw_grid(q);
    const int visible = std::clamp(length - shift, 0, kGridCols);
    paint_attr(q, kGridTop, kGridLeft, attr_bright(q), visible);
    std::string digits = std::to_string(length);
    // Pads on the left to three cells, so 7 shows as "__7". The min keeps the unsigned subtraction
    // from wrapping round when there are more than three digits.
    digits.insert(0, 3 - std::min<std::size_t>(digits.size(), 3), '_');
    put_text(q, kRow, kLengthCol, attr_bright(q), digits);
  }
};

// The digits of a typed length after the first, in the three cells of the
// length; Esc abandons the number, Enter or Tab (or a third digit) ends it.
uint16_t read_typed_length(Quorvel& q, std::string& typed) {
  while (true) {
    std::string shown = typed;
    shown.resize(3, '_');
    put_text(q, kRow, kLengthCol, attr_bright(q), shown);
    // The third digit ends the number without waiting for another key.
    if (typed.size() == 3) return key::kTab;
    set_cursor(q, kRow, kLengthCol + static_cast<int>(typed.size()));
    const uint16_t k = read_whole_key(q);
    if (k >= '0' && k <= '9') {
      typed += static_cast<char>(k);
    } else if (k == key::kBackspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (k == key::kEnter || k == key::kTab || k == key::kEsc) {
      // With every digit erased there is no number to take, so even Enter counts as giving up.
      return typed.empty() ? key::kEsc : k;
    }
  }
}

// A typed length: true when it fits and was taken.
bool take_typed_length(Sizing& s, int value) {
  // A blank may reach right up to its neighbour: from column 10 with the next blank at column 20,
  // a length of 10 fits and 11 is refused. A refusal leaves s.length as it was.
  if (value < 1 || s.column + value > s.room_end()) {
    show_message(s.q, msg::kBlankTooLong);
    beep(s.q);
    return false;
  }
  s.length = value;
  s.shift = 0;
  s.show();
  return true;
}

StepResult length_step(Quorvel& q, int position) {
  records::BlankRecord& b = q.blanks[position];
  Sizing s{q, position, b.column(), std::max<int>(b.length(), 1)};
  const bool date_or_time = b.type() == 'D' || b.type() == 'T';
  if (date_or_time) {
    // Dates and times have a fixed length, taken without reading a key. If it does not fit, the
    // former length is stored and the operator is sent back to step 3 to choose another type.
    if (!take_typed_length(s, kDateTimeLength)) {
      b.set_length(static_cast<int16_t>(s.length));
      return {kStay, 3};
    }
    return {key::kEnter, 0};
  }
  // A blank too long for the grid opens with the window moved right so that its last kGridCols - 1
  // positions show.
  if (s.length > kGridCols - 1) {
    s.shift = s.length - (kGridCols - 1);
    if (q.print.printer_on) {
      for (int i = 0; i < std::min(s.length, kGridCols - 1); ++i) send_head_step(q, 1);
    }
  }
  s.show();
  uint16_t k = 0;
  while (true) {
    set_cursor(q, kRow, kLengthCol);
    k = read_key_fresh(q);
    if (k == key::kEsc || k == key::kEnter || k == key::kTab || k == key::kShiftTab) break;
    if (k >= '0' && k <= '9') {
      std::string typed(1, static_cast<char>(k));
      // Only a length that was accepted ends the step, always as Enter whichever key closed the
      // number. After Esc or a refusal the current length is painted over the typed digits and
      // sizing goes on.
      if (read_typed_length(q, typed) != key::kEsc && take_typed_length(s, std::atoi(typed.c_str()))) {
        k = key::kEnter;
        break;
      }
      s.show();
    } else if (k == key::kRight || k == ' ') {
      // Running into the column limit gives a message; running into the next blank just stops the
      // growth.
      if (s.column + s.length >= kColumnLimit) {
        show_message(q, msg::kBlankTooLong);
        beep(q);
      } else if (s.column + s.length < s.room_end()) {
        beep(q);
        ++s.length;
        if (s.length > kGridCols - 1) ++s.shift;
        if (q.print.printer_on) send_head_step(q, 1);
      }
      s.show();
    } else if (k == key::kLeft) {
      // The length never drops below 1. While the window is shifted, shift falls together with the
      // length, so the end of the blank stays at the same place on the screen.
      if (s.length > 1) {
        beep(q);
        --s.length;
        if (s.shift > 0) --s.shift;
        if (q.print.printer_on) send_head_step(q, -1);
      }
      s.show();
    }
  }
  // Also reached on Esc and Shift-Tab: the window goes back to the blank's own column, and the
  // length sized so far stays in the record for the caller to keep or restore.
  s.shift = 0;
  s.show();
  if (q.print.printer_on && q.designer.head_col != q.designer.cursor_col) {
    show_message(q, msg::kHeadOutOfView);
  }
  return {k, 0};
}

StepResult key_flag_step(Quorvel& q, int position) {
  records::BlankRecord& b = q.blanks[position];
  // Upper case is forced for this one field and the operator's own setting is put back right after
  // the edit.
  const bool kept_case = q.keys.upper_case_mode;
  q.keys.upper_case_mode = true;
  char text[2] = {static_cast<char>(b.key_flag()), 0};
  uint16_t k = edit_line(q, kRow, kKeyCol, attr_bright(q), 1, '_', attr_bright(q), text);
  q.keys.upper_case_mode = kept_case;
  if (k == key::kTab) k = key::kEnter;
  const char letter = static_cast<char>(upper(static_cast<uint8_t>(text[0])));
  if (letter == 'Y' || letter == 'N') {
    b.set_key_flag(static_cast<uint8_t>(letter));
    return {k, 0};
  }
  // Anything but Y or N becomes 'N' and the step runs again with that shown; only Esc still gets
  // out.
  b.set_key_flag('N');
  put_char(q, kRow, kKeyCol, attr_bright(q), 'N');
  return {k == key::kEsc ? k : kStay, 0};
}

}  // namespace

// Every number outside 1 to 5 lands on the key flag, so the caller has to keep the step in range.
StepResult run_step(Quorvel& q, int position, int step) {
  switch (step) {
    case 1: return origin_step(q, position);
    case 2: return name_step(q, position);
    case 3: return type_step(q, position);
    case 4: return print_step(q, position);
    case 5: return length_step(q, position);
    default: return key_flag_step(q, position);
  }
}

}  // namespace qv
