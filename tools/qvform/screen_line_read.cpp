// Reading the custom entry screen lines of a description and checking them
// against the blanks.
#include <algorithm>
#include <set>

#include "quorvel/entry/entry_state.h"
#include "quorvel/layout/blank_table.h"
#include "tools/qvform/screen_lines.h"

namespace formtext {

namespace {

using records::BlankRecord;

// With 200 rows this is 179: a window with its top there covers rows 179 to 199.
constexpr int kLastWindowTop = qv::kScreenImageRows - 21;  // the 21-row window stays on the image
constexpr int kLastWindowLeft = qv::kScreenImageCols - 80;  // the 80-column window stays on the image

// Exactly two digits of either case, so "7" and "0x1F" are both refused. "1F" goes 0x1, then 0x10
// | 0xF = 0x1F.
std::optional<uint8_t> hex_byte(const std::string& s) {
  if (s.size() != 2) return std::nullopt;
  int v = 0;
  for (char c : s) {
    v <<= 4;
    if (c >= '0' && c <= '9') v |= c - '0';
    else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
    else return std::nullopt;
  }
  return static_cast<uint8_t>(v);
}

// Both bounds are inclusive. The range is tested on the long that number returns, so the cast to
// int cannot lose anything, and a number in quotes is refused as text.
std::optional<int> in_range(const Token& t, int low, int high) {
  if (t.quoted) return std::nullopt;
  auto n = number(t.text);
  if (!n || *n < low || *n > high) return std::nullopt;
  return static_cast<int>(*n);
}

// The bounds leave 0x21 to 0x7E, which is the 94 symbols of kMaxScreenColours. The space stays out
// because finish reads it in a paint row as the screen colour.
bool paint_symbol(uint8_t c) { return c > ' ' && c < 0x7F; }

}  // namespace

// The heads listed here must match the branches of read, which takes whatever it does not
// recognise for a page line.
bool ScreenLines::is_screen_line(std::string_view head) {
  return head == "screen-colour" || head == "colour" || head == "text" || head == "paint" || head == "place" ||
         head == "page";
}

std::string ScreenLines::read(int line, const std::string& head, const std::vector<Token>& args) {
  // Set before the line is checked, so even a refused line makes finish build a screen and run its
  // checks.
  any_ = true;
  if (head == "screen-colour") {
    // The optional tells "not given" from "given as the default value", so a repeated line is
    // refused even when it names the same colour.
    if (label_colour_) return "\"screen-colour\" is given twice";
    if (args.size() != 1 || args[0].quoted) return "\"screen-colour\" takes one attribute in hex, as 07";
    auto v = hex_byte(args[0].text);
    if (!v) return "the screen colour is an attribute of two hex digits, as 07";
    label_colour_ = *v;
    return "";
  }
  if (head == "colour") return read_colour(args);
  if (head == "text") return read_row(line, args, text_, "text");
  if (head == "paint") return read_row(line, args, paint_, "paint");
  if (head == "place") return read_place(line, args);
  return read_page(line, args);
}

// colour SYMBOL HEX
std::string ScreenLines::read_colour(const std::vector<Token>& args) {
  if (args.size() != 2) return "a colour line is: colour SYMBOL ATTRIBUTE, as colour b 1F";
  const std::string& sym = args[0].text;
  // The symbol may be quoted, and "#" has to be, since a bare # starts a comment. The attribute
  // below must be a bare word.
  if (sym.size() != 1 || !paint_symbol(static_cast<uint8_t>(sym[0]))) {
    return "a colour's symbol is one printable ASCII character other than the space";
  }
  auto attr = hex_byte(args[1].text);
  if (!attr || args[1].quoted) return "a colour's attribute is two hex digits, as 1F";
  // Symbols and attributes pair one to one. finish looks a colour up by its symbol and the writer
  // looks a symbol up by its attribute, so a duplicate on either side would make one of the two
  // lookups ambiguous.
  for (const auto& c : colours_) {
    if (c.symbol == static_cast<uint8_t>(sym[0])) return "the colour \"" + sym + "\" is given twice";
    if (c.attr == *attr) return "the attribute " + args[1].text + " already has a symbol";
  }
  colours_.push_back({static_cast<uint8_t>(sym[0]), *attr});
  return "";
}

// text ROW "..." / paint ROW "..."
std::string ScreenLines::read_row(int line, const std::vector<Token>& args, std::map<int, Row>& rows,
                                  const char* what) {
  const std::string w(what);
  // The content must be quoted because rows hold spaces, and leading spaces count as columns.
  if (args.size() != 2 || !args[1].quoted) return "a " + w + " line is: " + w + " ROW \"...\"";
  auto row = in_range(args[0], 0, qv::kScreenImageRows - 1);
  if (!row) return "a screen row is 0 to " + std::to_string(qv::kScreenImageRows - 1);
  // The text is in code page 437 by now, one byte to a screen column, so a box character counts
  // once although it takes several bytes in UTF-8. finish relies on this limit when it copies the
  // bytes into the image without a check of its own.
  if (args[1].text.size() > static_cast<std::size_t>(qv::kScreenImageCols)) {
    return "a screen row holds at most " + std::to_string(qv::kScreenImageCols) + " characters";
  }
  // Paint rows need no such test: no colour symbol can be 0xFF, so finish reports the byte as a
  // symbol without a colour line.
  if (w == "text" && args[1].text.find(static_cast<char>(0xFF)) != std::string::npos) {
    return "the character of code 255 (a no-break space) cannot be stored on the custom screen";
  }
  // emplace leaves an existing row alone, so the first line given for a row stays and the second
  // is refused.
  if (!rows.emplace(*row, Row{line, args[1].text}).second) {
    return "row " + std::to_string(*row) + " has a " + w + " line already";
  }
  return "";
}

// place ROW,COL SCREEN-ROW SCREEN-COL ENTRY
std::string ScreenLines::read_place(int line, const std::vector<Token>& args) {
  if (args.size() != 4) return "a place line is: place ROW,COL SCREEN-ROW SCREEN-COL ENTRY-POSITION";
  // Only the form of ROW,COL is checked here. Whether the form has such a blank is settled in
  // place_blanks, once the blanks are known.
  auto blank = place(args[0].text);
  if (!blank || args[0].quoted) return "\"" + args[0].text + "\" is not a place ROW,COL";
  auto row = in_range(args[1], 0, qv::kScreenImageRows - 1);
  if (!row) return "a screen row is 0 to " + std::to_string(qv::kScreenImageRows - 1);
  auto col = in_range(args[2], 0, qv::kScreenImageCols - 1);
  if (!col) return "a screen column is 0 to " + std::to_string(qv::kScreenImageCols - 1);
  // This is the outer limit only. place_blanks later holds the positions to the number of place
  // lines, which is not known yet.
  auto entry = in_range(args[3], 1, qv::kMaxBlanks);
  if (!entry) return "an entry position is 1 to " + std::to_string(qv::kMaxBlanks);
  places_.push_back({line, *blank, *row, *col, *entry});
  return "";
}

// page TOP LEFT FIRST-ENTRY
std::string ScreenLines::read_page(int line, const std::vector<Token>& args) {
  if (args.size() != 3) return "a page line is: page TOP-ROW LEFT-COLUMN FIRST-ENTRY-POSITION";
  auto top = in_range(args[0], 0, kLastWindowTop);
  if (!top) return "a page's top row is 0 to " + std::to_string(kLastWindowTop);
  auto left = in_range(args[1], 0, kLastWindowLeft);
  if (!left) return "a page's left column is 0 to " + std::to_string(kLastWindowLeft);
  auto first = in_range(args[2], 1, qv::kMaxBlanks);
  if (!first) return "an entry position is 1 to " + std::to_string(qv::kMaxBlanks);
  // Pages are added one at a time behind this test, so comparing for equality is enough to keep
  // the limit.
  if (pages_.size() == static_cast<std::size_t>(qv::kMaxPageMarks)) {
    return "a screen has at most " + std::to_string(qv::kMaxPageMarks) + " pages";
  }
  pages_.push_back({line, {*top, *left, *first}});
  return "";
}

// Builds the image in layers: the cleared background, text, paint, then the blanks. The order
// matters, because place_blanks tests the cells against the text already laid down. Problems are
// appended to errors and the screen is returned all the same, so the caller has to look at errors
// before using it.
std::optional<ScreenDescription> ScreenLines::finish(std::vector<BlankRecord>& blanks,
                                                     std::vector<TextError>& errors,
                                                     std::vector<TextError>& warnings) {
  if (!any_) return std::nullopt;
  ScreenDescription s;
  s.label_colour = label_colour_.value_or(s.label_colour);
  s.colours = colours_;
  // Gives the cells that no text or paint line reaches their value, a space in the screen colour,
  // so it must come before the rows are copied in.
  s.image.clear(s.label_colour);
  for (const auto& [row, text] : text_) {
    for (std::size_t c = 0; c < text.bytes.size(); ++c) {
      s.image.chars[qv::ScreenImage::index(row, static_cast<int>(c))] = static_cast<uint8_t>(text.bytes[c]);
    }
  }
  for (const auto& [row, paint] : paint_) {
    for (std::size_t c = 0; c < paint.bytes.size(); ++c) {
      const uint8_t sym = static_cast<uint8_t>(paint.bytes[c]);
      // The cell keeps the screen colour that clear gave it.
      if (sym == ' ') continue;
      // Colours are looked up here and not in read_row, so a colour line may follow the paint rows
      // that use it.
      auto it = std::find_if(colours_.begin(), colours_.end(), [&](const ScreenColour& k) { return k.symbol == sym; });
      if (it == colours_.end()) {
        errors.push_back({paint.line, "column " + std::to_string(c) + ": the symbol \"" +
                                          std::string(1, static_cast<char>(sym)) + "\" has no colour line"});
        // One report per paint row is enough; the remaining rows are still checked.
        break;
      }
      s.image.attrs[qv::ScreenImage::index(row, static_cast<int>(c))] = it->attr;
    }
  }
  place_blanks(s, blanks, errors);
  // The count is of place lines, including those place_blanks refused, so one bad placement does
  // not bring on page errors as well.
  check_pages(places_.size(), errors);

  // Has to follow place_blanks, which sets the placement fields this check reads.
  warn_stray_underscores(blanks, warnings);
  for (const Page& p : pages_) s.pages.push_back(p.page);
  return s;
}

// A "_" of a text row that no placed blank covers: the screen editor takes
// it for a blank's cell and never writes over it.
void ScreenLines::warn_stray_underscores(const std::vector<BlankRecord>& blanks,
                                         std::vector<TextError>& warnings) const {
  // A blank covers the columns from its first up to, but not including, first plus length: one of
  // 5 characters at column 5 covers 5 to 9.
  auto covered = [&](int row, int col) {
    return std::any_of(blanks.begin(), blanks.end(), [&](const BlankRecord& b) {
      return b.on_custom_screen() == 1 && b.screen_row() == row && col >= b.screen_col() &&
             col < b.screen_col() + b.length();
    });
  };
  // Goes through the rows as given and not the image, because a row still knows the line to put in
  // the warning.
  for (const auto& entry : text_) {
    const int row = entry.first;
    const Row& text = entry.second;
    for (std::size_t c = 0; c < text.bytes.size(); ++c) {
      if (text.bytes[c] == '_' && !covered(row, static_cast<int>(c))) {
        warnings.push_back({text.line, "column " + std::to_string(c) +
                                           ": \"_\" marks a blank's cells, but no blank is placed there (the "
                                           "screen editor will not write over it)"});
        // One warning per row, so a run of underscores is not reported cell by cell.
        break;
      }
    }
  }
}

// Takes the place lines in the order given and writes to a blank's record only when its cells fit.
// A refused placement leaves the record and the image as they were, and later lines are still
// checked.
void ScreenLines::place_blanks(ScreenDescription& s, std::vector<BlankRecord>& blanks,
                               std::vector<TextError>& errors) {
  std::set<int> entries;
  std::set<std::size_t> placed;
  std::vector<std::pair<std::size_t, const Place*>> cells;  // blank index of each placement
  for (const Place& p : places_) {
    auto it = std::find_if(blanks.begin(), blanks.end(), [&](const BlankRecord& b) { return b.blank_id() == p.blank; });
    if (it == blanks.end()) {
      errors.push_back({p.line, "no blank of this form is at " + id_text(p.blank)});
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(it - blanks.begin());
    // The blank is noted before its position is tested, so a second place line for it is refused
    // even when the first one did not fit.
    if (!placed.insert(i).second) {
      errors.push_back({p.line, "the blank at " + id_text(p.blank) + " is placed twice"});
      continue;
    }
    // There is no continue here: the position on the screen is still checked, so one run can
    // report both mistakes.
    if (!entries.insert(p.entry).second) {
      errors.push_back({p.line, "entry position " + std::to_string(p.entry) + " is given twice"});
    }
    // A blank of 8 at column 128 ends at 135 and fits; at column 130 it would need 138 columns.
    // The test must come before the loops below, which would otherwise index past the end of the
    // row.
    if (p.col + it->length() > qv::kScreenImageCols) {
      errors.push_back({p.line, "the blank (" + std::to_string(it->length()) + " characters) reaches beyond screen column " +
                                    std::to_string(qv::kScreenImageCols - 1)});
      continue;
    }
    bool fits = true;
    for (int c = p.col; c < p.col + it->length(); ++c) {
      const uint8_t ch = s.image.ch(p.row, c);
      // An underscore is allowed because text rows may draw a blank's cells with it. Cells of
      // blanks placed earlier hold underscores too and pass here, which is why the overlap has its
      // own test below.
      if (ch != ' ' && ch != '_') {
        errors.push_back({p.line, "the blank would cover the text at screen row " + std::to_string(p.row) +
                                      " column " + std::to_string(c)});
        fits = false;
        break;
      }
    }
    for (const auto& [j, q] : cells) {
      // Two runs in one row overlap when each starts before the other ends. With 5 cells at column
      // 0 and 8 cells at column 4, 4 < 5 and 0 < 12, so they share column 4.
      if (q->row == p.row && p.col < q->col + blanks[j].length() && q->col < p.col + it->length()) {
        errors.push_back({p.line, "the blank overlaps the blank placed on line " + std::to_string(q->line)});
        fits = false;
      }
    }
    if (!fits) continue;
    // The pointer stays good because places_ is not changed during the loop.
    cells.push_back({i, &p});
    for (int c = p.col; c < p.col + it->length(); ++c) {
      s.image.chars[qv::ScreenImage::index(p.row, c)] = qv::kBlankCellChar;
    }
    it->set_on_custom_screen(1);
    // The casts are safe: read_place has already limited the row, the column and the entry
    // position.
    it->set_screen_row(static_cast<int16_t>(p.row));
    it->set_screen_col(static_cast<int16_t>(p.col));
    it->set_entry_position(static_cast<int16_t>(p.entry));
  }
  const int n = static_cast<int>(places_.size());
  for (int e : entries) {
    if (e > n) {
      errors.push_back({0, "entry positions run 1 to " + std::to_string(n) + " (one per placed blank); " +
                               std::to_string(e) + " is beyond them"});
      break;
    }
  }
}

void ScreenLines::check_pages(std::size_t placed, std::vector<TextError>& errors) {
  // Positions start at 1, so 0 lets the first page begin anywhere. After that each page must start
  // at a higher position than the one before it: 2 followed by 1 is refused, and so is 2 followed
  // by 2.
  int previous = 0;
  for (const Page& p : pages_) {
    if (p.page.first_entry > static_cast<int>(placed)) {
      errors.push_back({p.line, "the page starts at entry position " + std::to_string(p.page.first_entry) +
                                    ", but only " + std::to_string(placed) + " blanks are placed"});
    } else if (p.page.first_entry <= previous) {
      errors.push_back({p.line, "a page starts after the first entry position of the page before it"});
    }
    previous = p.page.first_entry;
  }
}

}  // namespace formtext
