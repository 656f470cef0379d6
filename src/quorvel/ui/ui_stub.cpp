// Placeholder bodies of the toolkit, replaced file by file as it lands.
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {
// The attribute getters read q.screen.config on every call and cache nothing, so a change to the
// configuration reaches the next caller at once.
uint8_t attr_normal(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kNormal); }
uint8_t attr_reverse(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kReverse); }
uint8_t attr_bright(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kBright); }
uint8_t attr_frame(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kFrame); }
uint8_t attr_message(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kMessage); }
uint8_t attr_label(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kLabel); }
uint8_t attr_entry(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kEntry); }
uint8_t attr_prompt(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kPrompt); }
uint8_t attr_title(const Quorvel& q) { return q.screen.config.attr(records::ScreenConfig::kTitle); }
void screen_init(Quorvel&) {}
void set_border(Quorvel& q, uint8_t c) { q.machine.display.border = c; }
void blink_on(Quorvel& q) { q.machine.display.blink_enabled = true; }
// The drawing calls from here to paint_attr leave display memory untouched, so screen_char goes on
// returning whatever the cell held before.
void write_cells(Quorvel&, const uint8_t*, int, int, int, uint8_t) {}
void put_text(Quorvel&, int, int, uint8_t, std::string_view) {}
void put_char(Quorvel&, int, int, uint8_t, uint8_t) {}
void put_char_run(Quorvel&, int, int, uint8_t, uint8_t, int) {}
void paint_attr(Quorvel&, int, int, uint8_t, int) {}
uint8_t screen_char(const Quorvel& q, int r, int c) { return q.machine.display.ch(r, c); }
void fill_window(Quorvel&, int, int, int, int, uint8_t) {}
void scroll_window(Quorvel&, int, int, int, int, int, uint8_t) {}
void clear_screen(Quorvel&) {}
void clear_screen_plain(Quorvel&) {}
void clear_bottom_line(Quorvel&) {}
void draw_double_box(Quorvel&, int, int, int, int, uint8_t) {}
// With nothing saved, the empty result passes through restore_region unused, and a save and
// restore pair leaves the screen as it is.
SavedRegion save_region(Quorvel&, int, int, int, int, int) { return std::nullopt; }
void restore_region(Quorvel&, int, int, int, int, int, SavedRegion) {}
void copy_region_out(Quorvel&, int, int, int, int, int, uint8_t*) {}
void copy_region_in(Quorvel&, int, int, int, int, int, const uint8_t*) {}
void set_cursor(Quorvel& q, int r, int c) { q.machine.display.cursor_row = r; q.machine.display.cursor_col = c; }
platform::CursorShape read_cursor(Quorvel& q) { return q.machine.display.cursor_shape; }
void set_cursor_shape(Quorvel& q, uint8_t s, uint8_t e) { q.machine.display.cursor_shape = {s, e}; }
// Bit 5 of the start line is the PC text-mode convention for a cursor that is switched off.
void hide_cursor(Quorvel& q) { set_cursor_shape(q, 0x20, 0); }
void normal_cursor(Quorvel& q) { set_cursor_shape(q, 6, 7); }
void insert_cursor(Quorvel& q) { set_cursor_shape(q, 4, 7); }
void beep(Quorvel& q) { q.machine.beep(); }

// Indexed by letter, a = 0. Scan codes follow the keyboard's layout and not the alphabet, hence a
// table. Each sits in the high byte over a zero low byte, the form read_key builds, so the two
// compare directly.
const uint16_t kAltLetterCodes[26] = {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
                                      0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
                                      0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00};
// OR with 0x20 folds upper case to lower: 'B' (0x42) becomes 0x62, index 1, code 0x3000. The index
// is not checked, so l must be an ASCII letter.
uint16_t alt_letter(char l) { return kAltLetterCodes[(l | 0x20) - 'a']; }
// The inverse of alt_letter: 0x3000 gives 1, and a code outside the table gives -1.
int alt_letter_index(uint16_t code) {
  for (int i = 0; i < 26; ++i) if (kAltLetterCodes[i] == code) return i;
  return -1;
}
// Hands over one DOS read as it comes, so an extended key takes two calls: first 0, then the scan
// code.
uint16_t read_char(Quorvel& q, const IdleRoutine&) { return q.machine.dos_read_char(); }
uint16_t read_key(Quorvel& q, const IdleRoutine&) {
  uint16_t c = q.machine.dos_read_char();
  // The second read belongs to the same key press; left unread, the scan code would pass for an
  // ordinary character on the next call. Alt+A arrives as 0 then 0x1E and becomes 0x1E00.
  if (c == 0) c = static_cast<uint16_t>(q.machine.dos_read_char() << 8);
  return c;
}
uint16_t read_key_fresh(Quorvel& q, const IdleRoutine& i) { return read_key(q, i); }
bool key_waiting(Quorvel& q) { return q.machine.dos_key_waiting(); }
void alt_letter_to_menu(Quorvel&) {}
std::string date_time_text(Quorvel&) { return {}; }
std::string date_stamp(Quorvel&) { return {}; }
// One key ends the edit and is returned as the exit key; the caller's text stays unchanged.
uint16_t edit_line(Quorvel& q, int, int, uint8_t, int, uint8_t, uint8_t, char*) { return read_key(q); }
uint16_t edit_field(Quorvel& q, int, int, uint8_t, int, uint8_t, uint8_t, char*, int) { return read_key(q); }
const char* message_text(int) { return ""; }
void show_message(Quorvel& q, int, int) { read_key(q); }
void show_prompt(Quorvel&, int) {}
// A single key decides: only capital 'Y' gives true, so a lower-case 'y' counts as no.
bool ask_yes_no(Quorvel& q, int, int) { return read_key(q) == 'Y'; }
void show_progress(Quorvel&, int, int, int) {}
// Uses up one key, whichever it is, and returns start - 1: a start of 3 gives 2. The stored
// menu_current is not updated.
int menu_run(Quorvel& q, std::span<MenuEntry>, const char* const*, const char* const*, int start, int, const IdleRoutine&) {
  read_key(q);
  return start - 1;
}
void menu_clear_area(Quorvel&, int) {}
int menu_current(const Quorvel& q) { return q.menu.menu_current; }
}  // namespace qv
