#pragma once
// The text description of one form (see README.md in this folder): its catalog
// fields, one line per blank and one per calculation, read into records and
// written back.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/custom_screen/custom_screen_state.h"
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

// One page of the custom entry screen: the window it shows (top row, left
// column) and the first entry position on it.
struct ScreenPage {
  int top = 0;
  int left = 0;
  int first_entry = 1;
  bool operator==(const ScreenPage&) const = default;
};

// A colour named in the description: the symbol its paint lines use and the
// attribute byte it stands for.
struct ScreenColour {
  uint8_t symbol = 0;
  uint8_t attr = 0;
};

// The custom entry screen: the image as the screen file holds it (cells the
// description leaves out are spaces in the label colour; the cells of placed
// blanks hold "_"), the colour names and the page marks. Where each blank
// sits and its entry position are fields of the blank records.
struct ScreenDescription {
  uint8_t label_colour = 0x07;
  qv::ScreenImage image;
  std::vector<ScreenColour> colours;  // as declared, in order
  std::vector<ScreenPage> pages;      // in page order
};

struct FormDescription {
  records::FormIndexRecord form;            // the catalog record
  std::vector<records::BlankRecord> blanks;  // in table order (row, then column)
  std::vector<CalcDescription> calcs;        // in table order of their targets
  std::optional<ScreenDescription> screen;   // the custom entry screen, when the form has one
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
