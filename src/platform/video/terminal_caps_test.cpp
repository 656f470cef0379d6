#include "platform/video/terminal_caps.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TerminalCaps, FromEnvironment) {
  struct Case {
    TerminalEnv env;
    bool colour;
    GlyphMode glyphs;
  };
  const Case cases[] = {
      {{"xterm-256color", "", "", "", "en_US.UTF-8"}, true, GlyphMode::kUtf8},
      {{"xterm", "1", "", "", "en_US.UTF-8"}, false, GlyphMode::kUtf8},
      {{"linux", "", "", "", "de_DE.utf8"}, true, GlyphMode::kUtf8},
      {{"screen", "", "", "", "C"}, true, GlyphMode::kDecGraphics},
      {{"tmux-256color", "", "", "", ""}, true, GlyphMode::kDecGraphics},
      {{"vt100", "", "", "", "C.UTF-8"}, false, GlyphMode::kUtf8},
      {{"vt220", "", "", "", ""}, false, GlyphMode::kDecGraphics},
      {{"vte-256color", "", "", "", "en_US.UTF-8"}, true, GlyphMode::kUtf8},
      {{"xterm-mono", "", "", "", ""}, false, GlyphMode::kDecGraphics},
      {{"dumb", "", "", "", ""}, false, GlyphMode::kAscii},
      {{"", "", "", "", ""}, false, GlyphMode::kAscii},
      // LC_ALL wins over LC_CTYPE, which wins over LANG.
      {{"xterm", "", "C", "", "en_US.UTF-8"}, true, GlyphMode::kDecGraphics},
      {{"xterm", "", "", "POSIX", "en_US.UTF-8"}, true, GlyphMode::kDecGraphics},
      {{"xterm", "", "", "en_GB.UTF-8", "C"}, true, GlyphMode::kUtf8},
  };
  for (const Case& c : cases) {
    const TerminalCaps caps = detect_caps(c.env);
    EXPECT_EQ(caps.colour, c.colour) << c.env.term << " " << c.env.no_color;
    EXPECT_EQ(caps.glyphs, c.glyphs) << c.env.term << " " << c.env.lc_all << c.env.lc_ctype << c.env.lang;
  }
}

// An erase paints the current background colour in xterm, tmux, the Linux
// console and most others; GNU screen (which sets STY) erases in the
// terminal's default colours unless told otherwise, so nothing is erased in
// colour there.
TEST(TerminalCaps, ErasesInColourExceptUnderGnuScreen) {
  struct Case {
    const char* name;
    TerminalEnv env;
    bool erase_keeps_colour;
  };
  const Case cases[] = {
      {"xterm", {"xterm-256color", "", "", "", "C.UTF-8", ""}, true},
      {"tmux", {"screen", "", "", "", "C.UTF-8", ""}, true},
      {"GNU screen", {"screen.xterm-256color", "", "", "", "C.UTF-8", "1234.pts-0.host"}, false},
      {"xterm started inside GNU screen", {"xterm", "", "", "", "C.UTF-8", "1234.pts-0.host"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_caps(c.env).erase_keeps_colour, c.erase_keeps_colour) << c.name;
}

}  // namespace
}  // namespace platform
