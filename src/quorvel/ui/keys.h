#pragma once
// Key codes, the key readers, the Alt-letter shortcut and the date and time texts.
#include <cstdint>
#include <string>

#include "quorvel/ui/menu.h"

namespace qv {

struct Quorvel;

namespace key {
constexpr uint16_t kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27,
                   kCtrlBackspace = 127, kShiftTab = 0x0F00, kF1 = 0x3B00, kF2 = 0x3C00,
                   kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00, kF6 = 0x4000, kF7 = 0x4100,
                   kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400, kHome = 0x4700, kUp = 0x4800,
                   kPgUp = 0x4900, kLeft = 0x4B00, kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000,
                   kPgDn = 0x5100, kIns = 0x5200, kDel = 0x5300, kCtrlEnd = 0x7500,
                   kCtrlPgDn = 0x7600, kCtrlHome = 0x7700, kCtrlPgUp = 0x8400;
}  // namespace key

// Alt+A to Alt+Z.
extern const uint16_t kAltLetterCodes[26];
uint16_t alt_letter(char letter);           // alt_letter('D') == Alt+D
int alt_letter_index(uint16_t code);        // 0-25, or -1 when not an Alt-letter

uint16_t read_char(Quorvel& q, const IdleRoutine& idle = {});
uint16_t read_key(Quorvel& q, const IdleRoutine& idle = {});
uint16_t read_key_fresh(Quorvel& q, const IdleRoutine& idle = {});
// read_char completed into one key code (an extended key as scan code x 256),
// as the field editors and the message wait read keys.
uint16_t read_whole_key(Quorvel& q, const IdleRoutine& idle = {});
// One key straight from DOS: no queued key, no case folding.
uint16_t read_dos_key(Quorvel& q);
bool key_waiting(Quorvel& q);

void alt_letter_to_menu(Quorvel& q);

// Twelve pairs of NUL-terminated texts: a month name and its number ("JAN" "01").
extern const char kMonthNumbers[12][7];

// "Www Mmm dd, yyyy hh:mm:ss" (25 characters).
std::string date_time_text(Quorvel& q);
// "YYMMDDhh:mm" (11 characters).
std::string date_stamp(Quorvel& q);

}  // namespace qv
