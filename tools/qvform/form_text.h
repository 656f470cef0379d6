#pragma once
// The text description of one form (see README.md in this folder): its catalog
// fields and one line per blank, read into records and written back.
#include <string>
#include <string_view>
#include <vector>

#include "records/blank_record.h"
#include "records/form_index_record.h"

namespace formtext {

struct FormDescription {
  records::FormIndexRecord form;            // the catalog record
  std::vector<records::BlankRecord> blanks;  // in table order (row, then column)
};

struct TextError {
  int line = 0;  // 1-based; 0 for the description as a whole
  std::string what;
  std::string to_string() const;
};

// Parses a description (UTF-8). On success `errors` is empty and the result
// holds the blanks in table order with blank ids, reference flags, value
// places and key numbers assigned as the program assigns them.
FormDescription parse_form_text(std::string_view text, std::vector<TextError>& errors);

// The description of `form` in the documented layout (UTF-8).
std::string write_form_text(const FormDescription& form);

// Blank ids as the text writes them: "ROW,COL".
std::string id_text(const records::BlankId& id);

}  // namespace formtext
