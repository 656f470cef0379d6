#pragma once
// One line of the merge file: a field per blank in merge order, separated by
// ",". Number fields (type N or calculated) stand bare, every other field is
// in double quotes with a quote inside written twice, and an empty value is
// nothing between the commas. Lines here are code page 437 without their
// line end.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

struct BlankTable;
struct CopyBuffer;

// The longest line the merge file may hold, in characters.
constexpr std::size_t kMaxMergeLine = 4095;

enum class FieldError : uint8_t { kNotNumeric, kNoDelimiter, kBadDate };

struct LineError {
  FieldError error;
  int16_t blank;  // the table slot of the blank whose field is wrong
};

// Reads the fields of `line` into the values of the blanks `order` names
// (table slots). An empty field keeps the value the copy has. A line cut
// short (`ended_by_line_end`) is an error at its first missing field; the
// last line of a file without a line end leaves the missing blanks as they
// are. Fields past the last blank are ignored. On an error the blanks before
// it keep what they were given.
std::optional<LineError> read_merge_line(std::string_view line, bool ended_by_line_end, const BlankTable& table,
                                         std::span<const int16_t> order, CopyBuffer& copy);

// Appends the fields of `copy` for the blanks of `order` to `line`.
void write_merge_line(const BlankTable& table, std::span<const int16_t> order, const CopyBuffer& copy,
                      std::string& line);

// True for a stored date value "YY/MM/DD" that names a day of the calendar.
bool valid_stored_date(std::string_view value);

}  // namespace qv
