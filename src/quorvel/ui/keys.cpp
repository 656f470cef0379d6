// The key readers and the Alt-letter shortcut to the menu bar.
#include "quorvel/ui/keys.h"

#include "quorvel/program.h"

namespace qv {

const uint16_t kAltLetterCodes[26] = {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200,
                                      0x2300, 0x1700, 0x2400, 0x2500, 0x2600, 0x3200, 0x3100,
                                      0x1800, 0x1900, 0x1000, 0x1300, 0x1F00, 0x1400, 0x1600,
                                      0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00};

namespace {

uint16_t fold(uint16_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint16_t>(c - 'a' + 'A') : c; }

// DOS function 08h, calling the idle routine while DOS function 0Bh reports
// no key waiting.
uint8_t dos_char(Quorvel& q, const IdleRoutine& idle) {
  if (idle) {
    while (!q.machine.dos_key_waiting()) idle();
  }
  return q.machine.dos_read_char();
}

// One whole key: a 0 from DOS is followed by the scan code, giving scan x 256.
uint16_t dos_key(Quorvel& q, const IdleRoutine& idle, bool upper_case) {
  q.keys.scan_code_pending = false;
  uint16_t c = dos_char(q, idle);
  if (c == 0) return static_cast<uint16_t>(dos_char(q, idle) << 8);
  return upper_case ? fold(c) : c;
}

}  // namespace

uint16_t alt_letter(char letter) {
  const int i = (letter | 0x20) - 'a';
  return i >= 0 && i < 26 ? kAltLetterCodes[i] : 0;
}

int alt_letter_index(uint16_t code) {
  for (int i = 0; i < 26; ++i) {
    if (kAltLetterCodes[i] == code) return i;
  }
  return -1;
}

uint16_t read_char(Quorvel& q, const IdleRoutine& idle) {
  const uint16_t c = dos_char(q, idle);
  // The byte after an extended key's 0 is its scan code, never folded: folding
  // would turn Ctrl+End (75h, "u") into another key.
  if (q.keys.scan_code_pending) {
    q.keys.scan_code_pending = false;
    return c;
  }
  if (c == 0) {
    q.keys.scan_code_pending = true;
    return 0;
  }
  return q.keys.upper_case_mode ? fold(c) : c;
}

uint16_t read_whole_key(Quorvel& q, const IdleRoutine& idle) {
  const uint16_t c = read_char(q, idle);
  if (c == 0) return static_cast<uint16_t>(read_char(q, idle) << 8);
  return c;
}

uint16_t read_key(Quorvel& q, const IdleRoutine& idle) {
  if (q.keys.queued_key != 0) {
    const uint16_t k = q.keys.queued_key;
    q.keys.queued_key = 0;
    return q.keys.upper_case_mode ? fold(k) : k;
  }
  return dos_key(q, idle, q.keys.upper_case_mode);
}

uint16_t read_key_fresh(Quorvel& q, const IdleRoutine& idle) {
  while (q.machine.dos_key_waiting()) q.machine.dos_read_char();
  return dos_key(q, idle, true);
}

uint16_t read_dos_key(Quorvel& q) { return dos_key(q, {}, false); }

bool key_waiting(Quorvel& q) { return q.machine.dos_key_waiting(); }

void alt_letter_to_menu(Quorvel& q) {
  const int i = alt_letter_index(q.keys.last_key);
  if (i < 0) return;
  q.keys.queued_key = static_cast<uint16_t>('a' + i);
  q.keys.last_key = key::kEsc;
}

}  // namespace qv
