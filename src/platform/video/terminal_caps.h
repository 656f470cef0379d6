#pragma once
// What the terminal can show, decided from the environment: colours or only
// the monochrome attributes, and how line-drawing characters are sent.
#include <string_view>

namespace platform {

enum class GlyphMode {
  kUtf8,         // every code page 437 glyph as UTF-8
  kDecGraphics,  // 7-bit text; box drawing through the DEC special graphics set
  kAscii,        // 7-bit text only; box drawing approximated with + - | =
};

struct TerminalCaps {
  bool colour = true;
  GlyphMode glyphs = GlyphMode::kUtf8;
  // An erase (ED, EL, ECH) paints the current background colour.
  bool erase_keeps_colour = true;
};

struct TerminalEnv {
  std::string_view term;      // TERM
  std::string_view no_color;  // NO_COLOR
  std::string_view lc_all;    // LC_ALL
  std::string_view lc_ctype;  // LC_CTYPE
  std::string_view lang;      // LANG
  std::string_view sty;       // STY, set by GNU screen
};

TerminalCaps detect_caps(const TerminalEnv& env);
// The same from the process environment.
TerminalCaps detect_caps_from_environment();

}  // namespace platform
