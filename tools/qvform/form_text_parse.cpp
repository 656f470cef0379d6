// Reading a form description: line by line into the catalog record and the
// blanks, then the checks that need the whole form.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/codepage/cp437.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/storage/form_index.h"
#include "tools/qvform/calc_lines.h"
#include "tools/qvform/form_text.h"
#include "tools/qvform/screen_lines.h"
#include "tools/qvform/words.h"

namespace formtext {

namespace {

using records::BlankRecord;

// Collects one description: line() is called for each text line in order, then finish() once,
// because it moves the result out. An error does not stop the reading, so one pass can report
// several lines. The two vectors are held by reference and must outlive the parser.
class Parser {
 public:
  Parser(std::vector<TextError>& errors, std::vector<TextError>& warnings) : errors_(errors), warnings_(warnings) {
    // These values stand when the text leaves the three fields out.
    d_.form.set_line_spacing('N');
    d_.form.set_char_spacing('N');
    d_.form.set_feed_type('H');
  }

  void line(int number, std::string_view raw) {
    line_ = number;
    std::size_t bad = 0;
    auto bytes = cp437::utf8_to_bytes(raw, &bad);
    if (!bytes) {
      fail("not UTF-8, or a character code page 437 lacks, at column " + std::to_string(bad + 1));
      return;
    }
    // Every text of a form is stored NUL-terminated: a NUL would cut it short.
    if (const std::size_t nul = raw.find('\0'); nul != std::string_view::npos) {
      fail("the character NUL at column " + std::to_string(nul + 1) + " cannot be stored in a form");
      return;
    }
    LineTokens lt = tokenize(*bytes);
    if (!lt.error.empty()) {
      fail(lt.error);
      return;
    }
    // A line without tokens adds nothing but has still been counted by the caller, so later errors
    // keep their right line number.
    if (lt.tokens.empty()) return;
    const Token& head = lt.tokens[0];
    std::vector<Token> args(lt.tokens.begin() + 1, lt.tokens.end());
    // Checked before the keywords, so that a quoted "blank" is refused and not read as a blank
    // line's start.
    if (head.quoted) {
      fail("a line starts with a field name, \"blank\", \"calc\" or a screen line's name, not a quoted text");
    } else if (head.text == "blank") {
      blank(args);
    } else if (head.text == "calc") {
      calc(args);
    } else if (ScreenLines::is_screen_line(head.text)) {
      if (std::string error = screen_.read(line_, head.text, args); !error.empty()) fail(error);
    } else {
      field(head.text, args);
    }
  }

  FormDescription finish() {
    line_ = 0;
    if (!seen_.count("form")) fail("the form name is missing (a line \"form NAME\")");
    check_blanks();
    d_.screen = screen_.finish(d_.blanks, errors_, warnings_);
    // Asked only after the screen lines are finished, since reading a blank line does not place
    // the blank on the custom screen.
    const bool placed = std::any_of(d_.blanks.begin(), d_.blanks.end(),
                                    [](const BlankRecord& b) { return b.on_custom_screen() == 1; });
    if (d_.form.custom_screen() == 1 && !placed) {
      warnings_.push_back({0, "custom-screen is 1 but no blank is placed on the custom screen, so data entry "
                              "uses the list screen"});
    }
    d_.calcs = check_calcs(d_.blanks, lines_, std::move(calc_lines_), errors_, warnings_);
    return std::move(d_);
  }

 private:
  void fail(std::string what) { errors_.push_back({line_, std::move(what)}); }

  bool one_value(const std::string& key, const std::vector<Token>& args) {
    if (seen_.count(key)) {
      fail("\"" + key + "\" is given twice");
      return false;
    }
    // Marked before the value is looked at, so a field with a bad value still counts as given.
    // "form A/B" therefore yields one error and not also the one for a missing name, and a second
    // "form" line is reported as a repeat.
    seen_.insert(key);
    if (args.size() != 1) {
      fail("\"" + key + "\" takes one value");
      return false;
    }
    return true;
  }

  void field(const std::string& key, const std::vector<Token>& args) {
    // Each name here needs its own branch below: the last branch takes whatever is left over, so a
    // new name without one would be read as 0 or 1 and stored as custom-printing.
    static const std::set<std::string> known = {"form", "description", "line-spacing", "char-spacing",
                                                "form-length", "feed-type", "copies-to-keep",
                                                "custom-screen", "custom-printing"};
    if (!known.count(key)) {
      fail("unknown field \"" + key + "\"");
      return;
    }
    if (!one_value(key, args)) return;
    const std::string& v = args[0].text;
    auto& f = d_.form;
    if (key == "form") {
      std::string name = upper(v);
      if (!qv::form_name_acceptable(name)) {
        fail("form name \"" + v + "\" is not 1 to 8 of A-Z 0-9 # $ % & @ ^ _");
        return;
      }
      f.set_name(name);
    } else if (key == "description") {
      // The text is already in code page 437, one byte to a character, so the size is the number
      // of characters.
      if (v.size() > 40) fail("the description is longer than 40 characters");
      else f.set_description(v);
    } else if (key == "line-spacing" || key == "char-spacing") {
      auto c = letter(v, "NC");
      if (!c) fail("\"" + key + "\" is N (normal) or C (compressed)");
      else if (key == "line-spacing") f.set_line_spacing(*c);
      else f.set_char_spacing(*c);
    } else if (key == "form-length") {
      auto n = number(v);
      if (!n || *n < 0 || *n > 65535) fail("the form length is a line number from 0 to 65535");
      else f.set_form_length(static_cast<uint16_t>(*n));
    } else if (key == "feed-type") {
      auto c = letter(v, "HSC");
      if (!c) fail("the feed type is H (hand-fed), S (sheet feeder) or C (continuous)");
      else f.set_feed_type(*c);
    } else if (key == "copies-to-keep") {
      // "none" leaves the field as the new record has it. A number is stored as text, so "007"
      // keeps its zeros.
      if (v == "none") return;
      bool digits = !v.empty() && v.size() <= 5 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) fail("copies to keep is \"none\" or 1 to 5 digits");
      else f.set_copies_to_keep(v);
    } else {
      if (v != "0" && v != "1") fail("\"" + key + "\" is 0 or 1");
      else if (key == "custom-screen") f.set_custom_screen(static_cast<uint8_t>(v[0] - '0'));
      else f.set_custom_printing(static_cast<uint8_t>(v[0] - '0'));
    }
  }

  // blank ROW COL LENGTH "NAME" TYPE PRINT KEY ORIGIN [REFERENCES]
  void blank(const std::vector<Token>& a) {
    // Only the lower bound is tested here; tokens beyond the eighth are counted against the origin
    // further down.
    if (a.size() < 8) {
      fail("a blank needs row, column, length, \"name\", type, print flag, key flag and origin");
      return;
    }
    BlankRecord b;
    auto row = number(a[0].text), col = number(a[1].text), len = number(a[2].text);
    if (!row || *row < 1 || *row > 65535) return fail("the row is a line number from 1");
    if (!col || *col < 1 || *col > 999) return fail("the column is a print position from 1 to 999");
    if (!len || *len < 1) return fail("the length is a number of characters from 1");
    // The last position is column + length - 1: column 995 with length 5 ends at 999 and passes,
    // with length 10 the sum is 1005 and it is refused. As the column is at least 1, a length
    // above 999 does not pass either.
    if (*col + *len > 1000) return fail("the blank reaches beyond print position 999");
    if (!a[3].quoted) return fail("the blank's name is a quoted text, as \"Customer\"");
    if (a[3].text.size() > 40) return fail("the blank's name is longer than 40 characters");
    auto type = letter(a[4].text, "LRCNDT");
    if (!type) return fail("the type is L, R, C, N, D or T");
    if ((*type == 'D' || *type == 'T') && *len != 8) return fail("a date or time blank has length 8");
    auto print = letter(a[5].text, "YN");
    if (!print) return fail("the print flag is Y or N");
    auto key = letter(a[6].text, "YN");
    if (!key) return fail("the key flag is Y or N");
    auto origin = letter(a[7].text, "EMLPDC");
    if (!origin) return fail("the origin is E, M, L, P, D or C");

    b.set_row(static_cast<uint16_t>(*row));
    b.set_column(static_cast<uint16_t>(*col));
    b.set_length(static_cast<int16_t>(*len));
    // Has to follow the row and column, from which the id is made; sorting and every reference go
    // by this id.
    b.recompute_blank_id();
    b.set_name(a[3].text);
    b.set_type(*type);
    b.set_print_flag(*print);
    b.set_key_flag(*key);
    b.set_origin(*origin);
    // The starting value; check_blanks changes it to 'R' on a blank that a duplicate or pull blank
    // depends on.
    b.set_ref_flag('E');

    const std::size_t refs = a.size() - 8;
    auto want = [&](std::size_t n, const char* form) {
      if (refs != n) fail(std::string("origin ") + static_cast<char>(*origin) + " takes " + form);
      return refs == n;
    };
    // The origin decides which form a place belongs to. For L the source is in the linked form;
    // for P the source is the link blank here and the target is in the linked form; for D the
    // target is here. Whether a place in another form exists is not checked in this parser.
    switch (*origin) {
      case 'L': {
        if (!want(2, "the linked form and its key blank: L FORM ROW,COL")) return;
        std::string linked = upper(a[8].text);
        auto src = place(a[9].text);
        if (!qv::form_name_acceptable(linked)) return fail("\"" + a[8].text + "\" is not a form name");
        if (!src) return fail("\"" + a[9].text + "\" is not a place ROW,COL");
        b.set_linked_form(linked);
        b.set_source_ref(*src);
        break;
      }
      case 'P': {
        if (!want(2, "the link blank here and the blank of the linked form: P ROW,COL ROW,COL")) return;
        auto src = place(a[8].text), dst = place(a[9].text);
        if (!src || !dst) return fail("a reference is a place ROW,COL");
        b.set_source_ref(*src);
        b.set_target_ref(*dst);
        break;
      }
      case 'D': {
        if (!want(1, "its source blank: D ROW,COL")) return;
        auto dst = place(a[8].text);
        if (!dst) return fail("\"" + a[8].text + "\" is not a place ROW,COL");
        b.set_target_ref(*dst);
        break;
      }
      default:
        if (!want(0, "no references")) return;
    }
    // Reached only by a line without errors, and lines_ grows with it so that both share one
    // index. A refused blank is absent from the later checks, so a duplicate that names it is
    // reported as well.
    d_.blanks.push_back(b);
    lines_.push_back(line_);
  }

  void calc(const std::vector<Token>& a) {
    std::string error;
    // Kept until finish(), because a calculation may name blanks that come later in the text.
    if (auto c = read_calc_line(a, error)) calc_lines_.push_back({line_, std::move(*c)});
    else fail(error);
  }

  void check_blanks() {
    // Indices are sorted, not the blanks, so that lines_ can be put into the same order. The
    // stable sort leaves two blanks at the same place in text order, and the overlap error then
    // falls on the later line.
    std::vector<std::size_t> order(d_.blanks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return d_.blanks[x].blank_id() < d_.blanks[y].blank_id();
    });
    std::vector<BlankRecord> sorted;
    std::vector<int> lines;
    for (std::size_t i : order) {
      sorted.push_back(d_.blanks[i]);
      lines.push_back(lines_[i]);
    }
    d_.blanks = std::move(sorted);
    lines_ = lines;
    auto& bl = d_.blanks;

    // Past the limit the rest is skipped: no reference flags are set and the blank table is not
    // filled.
    if (bl.size() > static_cast<std::size_t>(qv::kMaxBlanks)) {
      errors_.push_back({0, "a form holds at most 599 blanks, this one " + std::to_string(bl.size())});
      return;
    }
    std::map<records::BlankId, std::size_t> by_id;
    for (std::size_t i = 0; i < bl.size(); ++i) {
      // Comparing neighbours is enough to find a faulty row: if a blank reaches over any later
      // one, it also reaches over the next. Column 1 with length 10 gives 11, so a blank at column
      // 10 overlaps and one at column 11 does not.
      if (i > 0 && bl[i - 1].row() == bl[i].row() &&
          bl[i - 1].column() + bl[i - 1].length() > bl[i].column()) {
        errors_.push_back({lines[i], "this blank overlaps the blank of line " + std::to_string(lines[i - 1])});
      }
      by_id.emplace(bl[i].blank_id(), i);
    }
    int keys = 0;
    for (std::size_t i = 0; i < bl.size(); ++i) {
      BlankRecord& b = bl[i];
      // The equality makes this fire once, at the 24th key blank, however many follow.
      if (b.key_flag() == 'Y' && ++keys == qv::kMaxCopyKeys + 1) {
        errors_.push_back({lines[i], "a form has at most 23 key blanks"});
      }
      if (b.origin() == 'D') {
        auto it = by_id.find(b.target_ref());
        // The second condition refuses a blank that names itself as its source.
        if (it == by_id.end() || it->second == i) {
          errors_.push_back({lines[i], "the source " + id_text(b.target_ref()) + " is not another blank of this form"});
        } else {
          bl[it->second].set_ref_flag('R');
        }
      } else if (b.origin() == 'P') {
        auto it = by_id.find(b.source_ref());
        // Being a blank of this form is not enough: only a link blank leads to the form from which
        // the value is pulled.
        if (it == by_id.end() || bl[it->second].origin() != 'L') {
          errors_.push_back({lines[i], "the link " + id_text(b.source_ref()) + " is not a link (L) blank of this form"});
        } else {
          bl[it->second].set_ref_flag('R');
        }
      }
    }

    // The offsets are worked out on a blank table, so the sorted blanks go into one and come back
    // afterwards. The sort must come first because the places follow table order.
    qv::BlankTable table;
    qv::load_blanks(table, bl);
    const int record_length = qv::assign_data_offsets(table);
    if (record_length > qv::kCopyRecordSize) {
      errors_.push_back({0, "the values need " + std::to_string(record_length) +
                                " bytes of a copy record, more than its " + std::to_string(qv::kCopyRecordSize)});
    }
    // Replaces each blank whole, so the reference flags have to be set before the table is loaded;
    // a change made to bl after that would be lost here.
    for (std::size_t i = 0; i < bl.size(); ++i) bl[i] = table[static_cast<int>(i)];
  }

  std::vector<TextError>& errors_;
  std::vector<TextError>& warnings_;
  FormDescription d_;
  std::vector<int> lines_;  // of each blank; in table order once checked
  std::vector<CalcLine> calc_lines_;
  ScreenLines screen_;
  // Field names met so far, including those whose value was refused; blank, calc and screen lines
  // do not enter it.
  std::set<std::string> seen_;
  int line_ = 0;
};

}  // namespace

std::string TextError::to_string() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + what : what;
}

// Row and column are each two bytes, high byte first: {0, 2, 1, 44, 0} gives row 2 and column 1 *
// 256 + 44 = 300, so "2,300". The fifth byte is not written.
std::string id_text(const records::BlankId& id) {
  return std::to_string((id[0] << 8) | id[1]) + "," + std::to_string((id[2] << 8) | id[3]);
}

FormDescription parse_form_text(std::string_view text, std::vector<TextError>& errors,
                                std::vector<TextError>* warnings) {
  errors.clear();
  // Takes the warnings when the caller wants none, so the parser has a vector to refer to in
  // either case.
  std::vector<TextError> ignored;
  if (warnings) warnings->clear();
  Parser p(errors, warnings ? *warnings : ignored);
  int number = 0;
  std::size_t start = 0;
  // With <= an empty text still passes one empty line, and a text ending in a newline passes one
  // more after it. For "a\n" the lines start at 0 and 2; the next start, 3, ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    p.line(++number, text.substr(start, end - start));
    start = end + 1;
  }
  return p.finish();
}

}  // namespace formtext
