// Writing a form description in the documented layout, one field per line,
// then the blanks in table order with their columns lined up, then the
// calculations in table order of their blanks.
#include <algorithm>
#include <cstdio>

#include "platform/codepage/cp437.h"
#include "tools/qvform/form_text.h"
#include "tools/qvform/screen_lines.h"
#include "tools/qvform/words.h"

namespace formtext {

namespace {

// Column width of a UTF-8 text (its code points).
std::size_t width(std::string_view utf8) {
  // A byte of the form 10xxxxxx continues a character, so counting only the others counts each
  // character once: "é" is the two bytes C3 A9 and gives 1.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  }));
}

// A zero byte is written as '?', so that no NUL gets into the text.
std::string flag_char(uint8_t c) { return std::string(1, c ? static_cast<char>(c) : '?'); }

// Each reference brings its own leading space, so a blank whose origin has none ends its line
// right after the origin letter.
std::string references(const records::BlankRecord& b) {
  switch (b.origin()) {
    case 'L': return " " + cp437::bytes_to_utf8(b.linked_form()) + " " + id_text(b.source_ref());
    case 'P': return " " + id_text(b.source_ref()) + " " + id_text(b.target_ref());
    case 'D': return " " + id_text(b.target_ref());
    default: return "";
  }
}

std::string calc_line(const CalcDescription& c) {
  std::string out = "calc " + id_text(c.target) + " " + quoted(c.formula);
  // The precision is a digit character, not a number. With anything outside '0' to '9' the word is
  // left out altogether.
  if (c.precision >= '0' && c.precision <= '9') out += std::string(" precision ") + static_cast<char>(c.precision);
  for (std::size_t i = 0; i < c.variables.size(); ++i) {
    // The number is the slot's position, not a running count: with only slots 0 and 2 filled the
    // line gets F1 and F3. The ranges below are numbered the same way.
    if (c.variables[i]) out += " F" + std::to_string(i + 1) + " " + id_text(*c.variables[i]);
  }
  for (std::size_t i = 0; i < c.ranges.size(); ++i) {
    const auto& r = c.ranges[i];
    if (r) {
      out += " R" + std::to_string(i + 1) + " " + id_text(r->first) + " " + id_text(r->last) + " " +
             flag_char(r->direction);
    }
  }
  return out + "\n";
}

std::string field(const char* key, const std::string& value) {
  char buf[32];
  // Pads the key to 16 columns. The longest key used here, custom-printing, has 15 characters and
  // so keeps one space before its value; a key of 16 or more would run into it.
  std::snprintf(buf, sizeof buf, "%-16s", key);
  return buf + value + "\n";
}

}  // namespace

std::string write_form_text(const FormDescription& d) {
  const auto& f = d.form;
  std::string out = "# Quorvel form description: see tools/qvform/README.md\n";
  out += field("form", cp437::bytes_to_utf8(f.name()));
  out += field("description", quoted(f.description()));
  out += field("line-spacing", flag_char(f.line_spacing()));
  out += field("char-spacing", flag_char(f.char_spacing()));
  out += field("form-length", std::to_string(f.form_length()));
  out += field("feed-type", flag_char(f.feed_type()));
  const std::string keep = f.copies_to_keep();
  out += field("copies-to-keep", keep.empty() ? "none" : keep);
  out += field("custom-screen", std::to_string(f.custom_screen()));
  out += field("custom-printing", std::to_string(f.custom_printing()));
  out += "\n#     row col len name";

  // The names are quoted and measured before any row is written, because the heading and every row
  // need the width of the widest one, quotes included.
  std::vector<std::string> names;
  std::size_t name_width = 0;
  for (const auto& b : d.blanks) {
    names.push_back(quoted(b.name()));
    name_width = std::max(name_width, width(names.back()));
  }
  // 4 is the length of the heading "name". Without this floor a form with no blanks would compute
  // 0 - 4 in an unsigned type and ask for a huge string.
  name_width = std::max<std::size_t>(name_width, 4);
  out += std::string(name_width - 4, ' ') + " type print key origin references\n";

  for (std::size_t i = 0; i < d.blanks.size(); ++i) {
    const auto& b = d.blanks[i];
    char nums[48];
    std::snprintf(nums, sizeof nums, "blank %3u %3u %3d ", b.row(), b.column(), b.length());
    // The padding is added by hand because a printf field width counts bytes, which would shift
    // the columns after a name with non-ASCII characters.
    out += nums + names[i] + std::string(name_width - width(names[i]), ' ');
    // The gaps put each flag under the first letter of its heading (type, print, key, origin), so
    // the two change together.
    out += " " + flag_char(b.type()) + "    " + flag_char(b.print_flag()) + "     " + flag_char(b.key_flag()) +
           "   " + flag_char(b.origin()) + references(b) + "\n";
  }
  if (!d.calcs.empty()) {
    out += "\n#    blank   formula, then precision, variables F1..F10 and ranges R1..R4 (first last H|V)\n";
    for (const auto& c : d.calcs) out += calc_line(c);
  }
  if (d.screen) out += write_screen_lines(*d.screen, d.blanks);
  return out;
}

}  // namespace formtext
