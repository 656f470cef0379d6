/*
 * Puts merge failures on the prompt line, where the text stays until a key is pressed. Bad input
 * shows the general message first and then the detail with its line number; a write error shows
 * only the detail.
 */
#include "quorvel/merge/merge_report.h"

#include <cstring>
#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kPromptRow = 24;
constexpr int kTextCol = 1;
constexpr int kLineWidth = 79;

std::string_view error_text(FieldError e) {
  switch (e) {
    case FieldError::kNotNumeric: return "Expected numeric data for blank - ";
    case FieldError::kNoDelimiter: return "Delimiter not found for blank - ";
    case FieldError::kBadDate: return "Invalid date for blank - ";
  }
  // Reached only by a value outside the three cases; the empty view still converts to a string in
  // report_field_error.
  return {};
}

// `text` on the prompt line until a key.
void show_error_text(Quorvel& q, const std::string& text) {
  clear_bottom_line(q);
  // Cuts the text to 78 characters, so a long system reason cannot run past the prompt row.
  put_text(q, kPromptRow, kTextCol, attr_prompt(q), std::string_view(text).substr(0, kLineWidth - kTextCol));
  read_whole_key(q);
  clear_bottom_line(q);
}

std::string line_note(long line_number) { return " (line " + std::to_string(line_number) + ")"; }

}  // namespace

void report_field_error(Quorvel& q, const LineError& error, long line_number) {
  show_message(q, msg::kMergeDataInvalid);
  // error.blank indexes the table itself, so it must be a slot, not a position on the merge line.
  show_error_text(q, std::string(error_text(error.error)) + q.blanks[error.blank].name() + line_note(line_number));
}

void report_long_line(Quorvel& q, long line_number) {
  show_message(q, msg::kMergeDataInvalid);
  show_error_text(q, "Line longer than " + std::to_string(kMaxMergeLine) + " characters" + line_note(line_number));
}

void report_write_error(Quorvel& q, int error_number) {
  show_error_text(q, std::string("Error writing the Mail-Merge data file: ") + std::strerror(error_number));
}

}  // namespace qv
