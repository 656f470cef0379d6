#pragma once
// The title screen shown once at start-up: the text of LOGO.TXT, whose first
// line also gives the title label, or else the animated banner.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Quorvel;

// What LOGO.TXT shows, in the screen's code page 437: the title label (at
// most 12 characters, trailing blanks removed) and up to 24 rows of at most
// 80 characters, line-layout controls shown as blanks.
struct LogoText {
  std::string label;
  std::vector<std::string> rows;
};

// The file is UTF-8 when all of it is valid UTF-8, else code page 437 bytes;
// CR LF ends a line as LF does; a line longer than 82 characters takes a row
// for every 82 of them.
LogoText decode_logo(std::string_view file);

// Returns when the operator has pressed a key.
void show_title(Quorvel& q);

// Shows `file` (the bytes of LOGO.TXT) and sets the title label.
void show_logo_text(Quorvel& q, std::string_view file);
void show_banner(Quorvel& q);

}  // namespace qv
