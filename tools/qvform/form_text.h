#pragma once
// The text description of one form (see README.md in this folder): its catalog
// fields, one line per blank and one per calculation, read into records and
// written back.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/blank_record.h"
#include "records/calc_def.h"
#include "records/form_index_record.h"

namespace formtext {

// A range of a calculation by the places of its first and last blank.
struct CalcRangePlaces {
  records::BlankId first{};
  records::BlankId last{};
  uint8_t direction = 'V';  // 'H' same row, 'V' same column
};

// One calculation as the description names it: blanks by their places.
struct CalcDescription {
  records::BlankId target{};
  std::string formula;    // as stored: upper case, without spaces, tabs, "$" and ","
  uint8_t precision = 0;  // '0'..'9'; 0: not set (runs as "2")
  std::array<std::optional<records::BlankId>, records::CalcDef::kVariableCount> variables;
  std::array<std::optional<CalcRangePlaces>, records::CalcDef::kRangeCount> ranges;

  // The record of the calculation file (calc_state 1: stored).
  records::CalcDef record() const;
};

struct FormDescription {
  records::FormIndexRecord form;            // the catalog record
  std::vector<records::BlankRecord> blanks;  // in table order (row, then column)
  std::vector<CalcDescription> calcs;        // in table order of their targets
};

struct TextError {
  int line = 0;  // 1-based; 0 for the description as a whole
  std::string what;
  std::string to_string() const;
};

// Parses a description (UTF-8). On success `errors` is empty and the result
// holds the blanks in table order with blank ids, reference flags, value
// places and key numbers assigned as the program assigns them. What builds
// but will not work as the text suggests goes into `warnings` when given.
FormDescription parse_form_text(std::string_view text, std::vector<TextError>& errors,
                                std::vector<TextError>* warnings = nullptr);

// The description of `form` in the documented layout (UTF-8).
std::string write_form_text(const FormDescription& form);

// Blank ids as the text writes them: "ROW,COL".
std::string id_text(const records::BlankId& id);

// The calculation key of the blank at `id`: the low bytes of row and column.
records::BlankKey key_of(const records::BlankId& id);

}  // namespace formtext
