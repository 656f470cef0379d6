/*
 * Decides whether a table of blank records can be formatted onto and, if not, words the reason for
 * a person to read. layout_error first finds the end record, then walks the blanks once, checking
 * each by itself and against the one before it. It stops at the first fault, so the order of the
 * checks decides which reason is given.
 */
#include "kelix/engine/layout_check.h"

#include <string_view>

namespace kelix {

namespace {

// A zero byte is refused as well, since the string_view does not include the literal's closing
// NUL.
bool is_blank_type(uint8_t t) { return std::string_view("LRCNDT").find(static_cast<char>(t)) != std::string_view::npos; }

// Quotes visible ASCII characters and gives the rest by number, so a space reads as "byte 32" and
// a zero as "byte 0".
std::string byte_text(uint8_t b) {
  if (b >= 0x21 && b <= 0x7E) return std::string("\"") + static_cast<char>(b) + "\"";
  return "byte " + std::to_string(b);
}

// `i` counts from 0, but the text counts blanks from 1.
std::string blank_text(std::size_t i, const records::BlankRecord& b) {
  return "blank " + std::to_string(i + 1) + " (line " + std::to_string(b.row()) + ", position " +
         std::to_string(b.column()) + ")";
}

std::optional<std::string> blank_error(const records::BlankRecord& b) {
  const int length = b.length();
  if (length < 0 || length > kMaxBlankLength) {
    return "length " + std::to_string(length) + " is outside 0 to " + std::to_string(kMaxBlankLength);
  }
  if (b.row() < 1) return std::string("line 0 is above the first line of the form");
  if (b.column() < 1) return std::string("print position 0 is left of the first position");
  // A blank of length 11 at position 990 ends at 990 + 11 - 1 = 1000 and is refused; length 10
  // would just fit.
  if (b.column() + length - 1 > kLastPrintPosition) {
    return "it ends at print position " + std::to_string(b.column() + length - 1) + ", past " +
           std::to_string(kLastPrintPosition);
  }
  if (!is_blank_type(b.type())) return "type " + byte_text(b.type()) + " is not one of L R C N D T";
  if (b.print_flag() != 'Y' && b.print_flag() != 'N') {
    return "print flag " + byte_text(b.print_flag()) + " is neither Y nor N";
  }
  return std::nullopt;
}

}  // namespace

std::size_t blanks_before_end(std::span<const records::BlankRecord> records) {
  std::size_t n = 0;
  while (n < records.size() && records[n].length() != -1) ++n;
  return n;
}

std::optional<std::string> layout_error(std::span<const records::BlankRecord> records) {
  const std::size_t count = blanks_before_end(records);
  // Tested before the missing end record, so 600 records without an end are reported as too many
  // blanks.
  if (count > static_cast<std::size_t>(kMaxBlanks)) {
    return "the layout has more than " + std::to_string(kMaxBlanks) + " blanks";
  }
  if (count == records.size()) return std::string("the layout has no end record");

  bool any_printed = false;
  bool printed_with_room = false;
  for (std::size_t i = 0; i < count; ++i) {
    const records::BlankRecord& b = records[i];
    if (auto why = blank_error(b)) return blank_text(i, b) + ": " + *why;
    if (i > 0) {
      const records::BlankRecord& prev = records[i - 1];
      // Comparing neighbours is enough to prove the whole table is in order. Equal positions on a
      // line are refused too, even for blanks of length 0.
      if (b.row() < prev.row() || (b.row() == prev.row() && b.column() <= prev.column())) {
        return blank_text(i, b) + " comes after " + blank_text(i - 1, prev) + " in the layout";
      }
      // `prev.column() + prev.length()` is the first free position: a blank of 5 at position 1
      // frees position 6, so one starting at 5 overlaps and one starting at 6 is fine.
      if (b.row() == prev.row() && prev.column() + prev.length() > b.column()) {
        return blank_text(i, b) + " overlaps " + blank_text(i - 1, prev);
      }
    }
    if (b.print_flag() == 'Y') {
      any_printed = true;
      if (b.length() > 0) printed_with_room = true;
    }
  }
  // A layout with no printed blank at all gets past this check; start_capture is what refuses it.
  if (any_printed && !printed_with_room) return std::string("every printed blank has length 0");
  return std::nullopt;
}

}  // namespace kelix
