#include "platform/video/terminal_caps.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/codepage/ascii_case.h"

namespace platform {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The character set follows the first of LC_ALL, LC_CTYPE, LANG that is set.
bool locale_is_utf8(const TerminalEnv& env) {
  std::string_view chosen = !env.lc_all.empty() ? env.lc_all : !env.lc_ctype.empty() ? env.lc_ctype : env.lang;
  std::string name = lower(chosen);
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

// Terminal types known to show no colour: none given, "dumb", the DEC VT
// family ("vt" and a model number; "vte" is a colour terminal) and the
// "-m"/"-mono" variants of terminfo.
bool term_has_colour(std::string_view term_name) {
  std::string term = lower(term_name);
  if (term.empty() || term == "dumb") return false;
  if (starts_with(term, "vt") && term.size() > 2 && std::isdigit(static_cast<unsigned char>(term[2]))) return false;
  if (ends_with(term, "-m") || ends_with(term, "-mono")) return false;
  return true;
}

bool term_has_dec_graphics(std::string_view term_name) {
  std::string term = lower(term_name);
  return !term.empty() && term != "dumb";
}

std::string_view env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

TerminalCaps detect_caps(const TerminalEnv& env) {
  TerminalCaps caps;
  caps.colour = env.no_color.empty() && term_has_colour(env.term);
  if (locale_is_utf8(env)) {
    caps.glyphs = GlyphMode::kUtf8;
  } else {
    caps.glyphs = term_has_dec_graphics(env.term) ? GlyphMode::kDecGraphics : GlyphMode::kAscii;
  }
  // GNU screen names its terminal type "screen..." and sets STY; it erases
  // in the default colours unless "defbce on" is set.
  caps.erase_keeps_colour = !(starts_with_ignoring_ascii_case(env.term, "screen") && !env.sty.empty());
  return caps;
}

TerminalCaps detect_caps_from_environment() {
  TerminalEnv env{env_or_empty("TERM"),     env_or_empty("NO_COLOR"), env_or_empty("LC_ALL"),
                  env_or_empty("LC_CTYPE"), env_or_empty("LANG"),     env_or_empty("STY")};
  return detect_caps(env);
}

}  // namespace platform
