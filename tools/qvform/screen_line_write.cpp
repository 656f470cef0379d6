// Writing the custom entry screen lines of a description: the colours, each
// row's text with its paint under it, the placements in entry order and the
// page marks.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "platform/codepage/cp437.h"
#include "tools/qvform/screen_lines.h"

namespace formtext {

namespace {

// The symbols given to colours the description does not name yet, most
// readable first.
constexpr std::string_view kSymbolOrder =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "!#$%&'()*+,-./:;<=>?@[]^_`{|}~\"\\";
// 26 + 26 + 10 letters and digits and 32 other signs make 94, so assign_symbols gives up only when
// no paint symbol is left.
static_assert(kSymbolOrder.size() == kMaxScreenColours);

constexpr std::array<const char*, 16> kColourNames = {
    "black",     "blue",       "green",       "cyan",      "red",           "magenta", "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};

// Always two digits, the form hex_byte insists on when the line is read again.
std::string hex(uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

// The low four bits pick the text colour, the next three the background, and the top bit means
// blinking. 4E gives E, yellow, on 4, red.
std::string colour_name(uint8_t attr) {
  std::string out = std::string(kColourNames[attr & 0x0F]) + " on " + kColourNames[(attr >> 4) & 0x07];
  if (attr & 0x80) out += ", blinking";
  return out;
}

// The symbol of every attribute the screen shows: the declared ones, then
// new ones in order of first appearance; 0 for the label colour (a space).
// False when the symbols run out.
bool assign_symbols(const ScreenDescription& s, std::array<uint8_t, 256>& symbol,
                    std::vector<ScreenColour>& colours) {
  // 0 can stand for "no symbol yet" because paint symbols start above the space.
  symbol.fill(0);
  colours = s.colours;
  std::array<bool, 256> used{};
  for (const auto& c : colours) {
    symbol[c.attr] = c.symbol;
    // Declared symbols are reserved first, so a new colour cannot take one the description already
    // uses.
    used[c.symbol] = true;
  }
  std::size_t next = 0;
  for (uint8_t attr : s.image.attrs) {
    // Declared colours already have a symbol and are passed over, so a repeated attribute adds one
    // colour line only. next moves forward and never back, since a used symbol is not released.
    if (attr == s.label_colour || symbol[attr] != 0) continue;
    while (next < kSymbolOrder.size() && used[static_cast<uint8_t>(kSymbolOrder[next])]) ++next;
    if (next == kSymbolOrder.size()) return false;
    const uint8_t sym = static_cast<uint8_t>(kSymbolOrder[next]);
    used[sym] = true;
    symbol[attr] = sym;
    colours.push_back({sym, attr});
  }
  return true;
}

std::string trimmed_row(const ScreenDescription& s, int row, bool paint, const std::array<uint8_t, 256>& symbol) {
  std::string out;
  for (int c = 0; c < qv::kScreenImageCols; ++c) {
    if (paint) {
      const uint8_t attr = s.image.attr(row, c);
      // The screen colour is tested before the table, so it becomes a space even if a colour line
      // names the same attribute.
      out += attr == s.label_colour ? ' ' : static_cast<char>(symbol[attr]);
    } else {
      out += static_cast<char>(s.image.ch(row, c));
    }
  }
  // For a row of spaces only, find_last_not_of returns npos, and adding 1 wraps it to 0, so the
  // whole row is erased. Dropping the trailing spaces loses nothing, as reading starts from a
  // cleared image.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Text longer than the width is left whole, not cut.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::size_t screen_colour_count(const ScreenDescription& s) {
  std::array<bool, 256> seen{};
  std::size_t count = 0;
  for (uint8_t attr : s.image.attrs) {
    if (attr != s.label_colour && !seen[attr]) {
      seen[attr] = true;
      ++count;
    }
  }
  return count;
}

std::string write_screen_lines(const ScreenDescription& s, const std::vector<records::BlankRecord>& blanks,
                               bool* too_many_colours) {
  std::array<uint8_t, 256> symbol{};
  std::vector<ScreenColour> colours;
  const bool enough = assign_symbols(s, symbol, colours);
  // Written on success too, so the caller need not set it beforehand.
  if (too_many_colours) *too_many_colours = !enough;
  if (!enough) return "";

  std::string out =
      "\n# The custom entry screen, rows 0 to 199 and columns 0 to 135. Each text row has its paint\n"
      "# under it: a symbol per cell naming a colour, a space the screen colour.\n";
  out += padded("screen-colour", 16) + hex(s.label_colour) + "  # " + colour_name(s.label_colour) + "\n";
  for (const auto& c : colours) {
    const std::string sym(1, static_cast<char>(c.symbol));
    // Signs are quoted because a bare # would start a comment and a bare quote would open a text.
    // Two spaces after a letter or digit make up for the quotes and keep the attributes in line.
    out += "colour " + (std::isalnum(c.symbol) ? sym + "  " : quoted(sym)) + " " + hex(c.attr) + "  # " +
           colour_name(c.attr) + "\n";
  }
  for (int row = 0; row < qv::kScreenImageRows; ++row) {
    const std::string text = trimmed_row(s, row, false, symbol);
    const std::string paint = trimmed_row(s, row, true, symbol);
    char num[8];
    std::snprintf(num, sizeof num, "%3d ", row);
    // Blank rows are left out: a missing text row reads back as spaces, a missing paint row as the
    // screen colour.
    if (!text.empty()) out += "text  " + std::string(num) + quoted(text) + "\n";
    if (!paint.empty()) out += "paint " + std::string(num) + quoted(paint) + "\n";
  }

  std::vector<const records::BlankRecord*> placed;
  for (const auto& b : blanks) {
    if (b.on_custom_screen() == 1) placed.push_back(&b);
  }
  // Sorts pointers, so the records keep their order in the form. Blanks that share an entry
  // position stay in record order, which keeps the output the same from run to run.
  std::stable_sort(placed.begin(), placed.end(), [](const records::BlankRecord* x, const records::BlankRecord* y) {
    return x->entry_position() < y->entry_position();
  });
  if (!placed.empty()) out += "\n#     blank   screen row, column, entry position\n";
  for (const auto* b : placed) {
    char nums[48];
    std::snprintf(nums, sizeof nums, " %3d %3d %3d", b->screen_row(), b->screen_col(), b->entry_position());
    // A blank's id is padded to 8 so that the numbers line up under the heading above.
    out += "place " + padded(id_text(b->blank_id()), 8) + nums + "  # " + cp437::bytes_to_utf8(b->name()) + "\n";
  }
  if (!s.pages.empty()) out += "\n#    window top row, left column, first entry position\n";
  for (const auto& p : s.pages) {
    char nums[48];
    std::snprintf(nums, sizeof nums, "page %3d %3d %3d\n", p.top, p.left, p.first_entry);
    out += nums;
  }
  return out;
}

}  // namespace formtext
