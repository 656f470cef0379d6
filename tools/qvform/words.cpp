/*
 * Splits a description line into words and turns single words into numbers, letters and places.
 * tokenize comes first; the readers then take the text of one token and return nullopt when it
 * does not fit, leaving the message to the caller. quoted goes the other way and writes text that
 * tokenize can read back.
 */
#include "tools/qvform/words.h"

#include <charconv>

#include "platform/codepage/cp437.h"

namespace formtext {

LineTokens tokenize(std::string_view line) {
  LineTokens out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only a quote or another backslash; before anything else it stands
        // for itself.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
        t.text += d;
      }
      if (!closed) {
        out.error = "a quoted text is not closed";
        return out;
      }
      out.tokens.push_back(std::move(t));
    } else {
      Token t;
      // A # ends a bare word even without a space before it: 07#x gives 07.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        t.text += line[i++];
      }
      out.tokens.push_back(std::move(t));
    }
  }
  return out;
}

std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  // Converting first is safe, because the bytes of a multi-byte UTF-8 character are never a quote
  // or a backslash.
  for (char c : cp437::bytes_to_utf8(bytes)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::optional<long> number(const std::string& s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the test of p refuses "12x"; ec
  // covers an empty word and a value too large for long.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::optional<uint8_t> letter(const std::string& s, std::string_view allowed) {
  if (s.size() != 1) return std::nullopt;
  char c = upper(s)[0];
  if (allowed.find(c) == std::string_view::npos) return std::nullopt;
  return static_cast<uint8_t>(c);
}

std::optional<records::BlankId> place(const std::string& s) {
  auto comma = s.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto row = number(s.substr(0, comma));
  auto col = number(s.substr(comma + 1));
  if (!row || !col || *row < 1 || *row > 65535 || *col < 1 || *col > 999) return std::nullopt;
  return records::make_blank_id(static_cast<uint16_t>(*row), static_cast<uint16_t>(*col));
}

}  // namespace formtext
