#pragma once
// The title screen shown once at start-up: the text of LOGO.TXT, whose first
// line also gives the title label, or else the animated banner.
#include <string_view>

namespace qv {

struct Quorvel;

// Returns when the operator has pressed a key.
void show_title(Quorvel& q);

// Shows `logo` (the bytes of LOGO.TXT) and sets the title label.
void show_logo_text(Quorvel& q, std::string_view logo);
void show_banner(Quorvel& q);

}  // namespace qv
