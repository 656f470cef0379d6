#pragma once
// A form's catalog record and layout, read (read-only) from the record
// manager files of a working directory: the page size and the blanks'
// places of the preview come from them.
#include <optional>
#include <string>
#include <vector>

#include "platform/recman/record_manager.h"
#include "quorvel/preview/page_drawing.h"
#include "quorvel/printing/printer_state.h"
#include "records/blank_record.h"
#include "records/form_index_record.h"

namespace qv::preview {

struct FormSource {
  records::FormIndexRecord record;
  std::vector<records::BlankRecord> blanks;  // in the layout's order, header left out
};

// The form `name` (any case) of FORM.UPD or FORM.FEX in `dir` and its layout NAME.FEL;
// nothing and a message in `error` when either cannot be read. On a server
// (`database`) the catalog and layout are read there; FORM.UPD is a file in `dir`.
std::optional<FormSource> read_form_source(const std::string& dir, const std::string& name, std::string* error,
                                           const platform::DatabaseChoice& database = {});

// Where printing puts every printed blank of the form: its line and column
// counted from the top and left margins, at the form's spacing.
std::vector<BlankLabel> blank_labels(const FormSource& form, const PrinterConfig& config);

}  // namespace qv::preview
