// Parsing and writing one merge line.
#include "quorvel/merge/merge_line.h"

#include <algorithm>
#include <cstring>

#include "quorvel/entry/entry_state.h"
#include "quorvel/layout/blank_table.h"

namespace qv {

namespace {

constexpr char kQuote = '"';
constexpr std::string_view kNumberChars = "0123456789.$";

// Reader and writer both ask this, so a field written bare is also read bare.
bool number_field(const records::BlankRecord& b) { return b.type() == 'N' || b.origin() == 'C'; }

// The value bytes of blank `b` a field may fill (its length), or nothing when
// the layout places them outside the copy buffer.
std::span<char> value_area(const records::BlankRecord& b, CopyBuffer& copy) {
  const std::size_t length = static_cast<std::size_t>(std::max<int>(b.length(), 0));
  // The extra byte is the terminating NUL that set_value clears after the area. A refused blank
  // gets a null pointer, which tells it apart from a blank of length 0.
  if (std::size_t{b.data_offset()} + length + 1 > copy.bytes.size()) return {};
  return {copy.value(b.data_offset()), length};
}

std::string_view value_of(const records::BlankRecord& b, const CopyBuffer& copy) {
  const std::size_t length = static_cast<std::size_t>(std::max<int>(b.length(), 0));
  // Reading stops at the length, so no terminator byte is required here.
  if (std::size_t{b.data_offset()} + length > copy.bytes.size()) return {};
  const char* v = copy.value(b.data_offset());
  return {v, strnlen(v, length)};
}

// The value becomes `text` cut to the blank's length, NUL-terminated.
void set_value(const records::BlankRecord& b, CopyBuffer& copy, std::string_view text) {
  std::span<char> area = value_area(b, copy);
  if (area.data() == nullptr) return;
  std::memset(area.data(), 0, area.size() + 1);
  std::memcpy(area.data(), text.data(), std::min(text.size(), area.size()));
}

// Checks characters, and allows a minus sign only in front: "-$12.50" passes, "12-" and "1 2" do
// not.
bool valid_number(std::string_view field) {
  if (!field.empty() && field.front() == '-') field.remove_prefix(1);
  return field.find_first_not_of(kNumberChars) == std::string_view::npos;
}

bool digits(std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

int two_digits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

}  // namespace

bool valid_stored_date(std::string_view v) {
  // The size test goes first so that the fixed positions after it exist.
  if (v.size() != 8 || v[2] != '/' || v[5] != '/') return false;
  if (!digits(v.substr(0, 2)) || !digits(v.substr(3, 2)) || !digits(v.substr(6, 2))) return false;
  const int year = two_digits(v.substr(0, 2));
  const int month = two_digits(v.substr(3, 2));
  const int day = two_digits(v.substr(6, 2));
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  // The table gives February 29 days; this refuses the last one in years not divisible by 4.
  // "23/02/29" fails as 23 % 4 is 3, "24/02/29" passes.
  return !(month == 2 && day == 29 && year % 4 != 0);
}

// Each turn of the loop takes one blank's field and its comma, leaving pos at the start of the
// next field. With a text blank, any second blank and a number blank, the line "A",,5 sets the
// first to A, keeps the second and sets the third to 5.
std::optional<LineError> read_merge_line(std::string_view line, bool ended_by_line_end, const BlankTable& table,
                                         std::span<const int16_t> order, CopyBuffer& copy) {
  std::size_t pos = 0;
  // True while another field may follow: at the start and after each ",".
  bool field_follows = true;
  for (const int16_t slot : order) {
    const records::BlankRecord& b = table[slot];
    const bool number = number_field(b);
    if (!field_follows) {
      if (!ended_by_line_end) return std::nullopt;
      return LineError{number ? FieldError::kNotNumeric : FieldError::kNoDelimiter, slot};
    }
    // After a trailing comma pos equals the line's size: this blank counts as an empty field, and
    // only a further one is missing. An empty line uses up its first blank the same way.
    if (pos >= line.size()) {  // an empty last field
      field_follows = false;
      continue;
    }
    if (line[pos] == ',') {  // an empty field: the value stays
      ++pos;
      continue;
    }
    if (number) {
      const std::size_t comma = line.find(',', pos);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      const std::string_view field = line.substr(pos, end - pos);
      // A quoted number is refused too, as the quote is not among kNumberChars.
      if (!valid_number(field)) return LineError{FieldError::kNotNumeric, slot};
      set_value(b, copy, field);
      field_follows = comma != std::string_view::npos;
      pos = field_follows ? comma + 1 : line.size();
      continue;
    }
    if (line[pos] != kQuote) return LineError{FieldError::kNoDelimiter, slot};
    std::string text;
    std::size_t i = pos + 1;
    for (;;) {
      const std::size_t quote = line.find(kQuote, i);
      if (quote == std::string_view::npos) return LineError{FieldError::kNoDelimiter, slot};
      text.append(line.substr(i, quote - i));
      i = quote;
      // In "5"" pipe" the quote after 5 is doubled, so one quote is kept and the search resumes
      // past both; the quote after pipe closes the field.
      if (i + 1 < line.size() && line[i + 1] == kQuote) {  // a quote written twice
        text.push_back(kQuote);
        i += 2;
        continue;
      }
      break;
    }
    ++i;  // past the closing quote
    if (i < line.size() && line[i] != ',') return LineError{FieldError::kNoDelimiter, slot};
    if (b.type() == 'D') {
      // The date is cut as set_value will cut it, so the text checked is the text stored. An empty
      // pair of quotes passes and clears the value, unlike an empty field.
      const std::string_view date = std::string_view(text).substr(0, static_cast<std::size_t>(std::max<int>(b.length(), 0)));
      if (!date.empty() && !valid_stored_date(date)) return LineError{FieldError::kBadDate, slot};
    }
    set_value(b, copy, text);
    field_follows = i < line.size();
    pos = field_follows ? i + 1 : line.size();
  }
  return std::nullopt;
}

void write_merge_line(const BlankTable& table, std::span<const int16_t> order, const CopyBuffer& copy,
                      std::string& line) {
  bool first = true;
  for (const int16_t slot : order) {
    const records::BlankRecord& b = table[slot];
    // The comma is written before the test for an empty value, so such a value still holds its
    // place: A, nothing and 5 give "A",,5.
    if (!first) line.push_back(',');
    first = false;
    const std::string_view v = value_of(b, copy);
    if (v.empty()) continue;
    if (number_field(b)) {
      // Thousands commas would split the field.
      for (char c : v) {
        // A value of 1,234.50 goes out as 1234.50.
        if (c != ',') line.push_back(c);
      }
      continue;
    }
    line.push_back(kQuote);
    for (char c : v) {
      if (c == kQuote) line.push_back(kQuote);
      line.push_back(c);
    }
    line.push_back(kQuote);
  }
}

}  // namespace qv
