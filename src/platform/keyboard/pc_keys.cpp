#include "platform/keyboard/pc_keys.h"

#include <array>

namespace platform::pc_keys {

namespace {

struct Codes {
  uint16_t plain, shift, ctrl, alt;
};

// Indexed by Named.
constexpr std::array<Codes, kNamedCount> kCodes = {{
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4C00, 0x4C00, 0x8F00, 0x4C00},  // Center (keypad 5)
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
}};

// Alt+A to Alt+Z.
constexpr std::array<uint16_t, 26> kAltLetters = {
    0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700, 0x2400, 0x2500, 0x2600, 0x3200,
    0x3100, 0x1800, 0x1900, 0x1000, 0x1300, 0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00,
};

// Alt+1 to Alt+9, then Alt+0, as on the keyboard's top row.
constexpr uint16_t kAltOne = 0x7800;
constexpr uint16_t kAltZero = 0x8100;

}  // namespace

Modifiers modifiers_from_param(int param) {
  const int bits = param > 1 ? param - 1 : 0;
  return {.shift = (bits & 1) != 0, .alt = (bits & 2) != 0, .ctrl = (bits & 4) != 0};
}

int modifier_param(Modifiers m) { return 1 + (m.shift ? 1 : 0) + (m.alt ? 2 : 0) + (m.ctrl ? 4 : 0); }

uint16_t named_code(Named key, Modifiers m) {
  const Codes& c = kCodes[static_cast<int>(key)];
  if (m.alt) return c.alt;
  if (m.ctrl) return c.ctrl;
  if (m.shift) return c.shift;
  return c.plain;
}

std::optional<NamedWithModifiers> named_for_code(uint16_t code) {
  static constexpr Modifiers kPlainestFirst[] = {{}, {.shift = true}, {.ctrl = true}, {.alt = true}};
  for (const Modifiers& m : kPlainestFirst) {
    for (int k = 0; k < kNamedCount; ++k) {
      if (named_code(static_cast<Named>(k), m) == code) return NamedWithModifiers{static_cast<Named>(k), m};
    }
  }
  return std::nullopt;
}

std::optional<uint16_t> alt_letter_code(char c) {
  if (c >= 'a' && c <= 'z') return kAltLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kAltLetters[c - 'A'];
  return std::nullopt;
}

std::optional<uint16_t> alt_digit_code(char c) {
  if (c == '0') return kAltZero;
  if (c >= '1' && c <= '9') return static_cast<uint16_t>(kAltOne + (c - '1') * 0x100);
  return std::nullopt;
}

std::optional<char> letter_of_alt_code(uint16_t code) {
  for (std::size_t i = 0; i < kAltLetters.size(); ++i) {
    if (kAltLetters[i] == code) return static_cast<char>('a' + i);
  }
  return std::nullopt;
}

std::optional<char> digit_of_alt_code(uint16_t code) {
  if (code == kAltZero) return '0';
  if (code >= kAltOne && code < kAltZero && (code & 0xFF) == 0) return static_cast<char>('1' + (code - kAltOne) / 0x100);
  return std::nullopt;
}

}  // namespace platform::pc_keys
