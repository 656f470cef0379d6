#pragma once
// A form's files from its description and back: the catalog record in
// FORM.UPD (or FORM.FEX), the layout database NAME.FEL and, when the form has
// calculations, the calculation database NAME.FEC, through the record
// manager, in the directory that `data_dir` (a DOS name prefix such as "" or
// "forms\") names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recman/record_manager.h"
#include "tools/qvform/form_text.h"

namespace formtext {

struct BuildOptions {
  bool force = false;                   // rebuild even when stored values would move
  std::string index_file = "FORM.UPD";  // the catalog file the record goes into
};

struct BuildResult {
  bool ok = false;
  std::vector<std::string> errors;    // why nothing was written
  std::vector<std::string> warnings;  // built, but will not work as the text suggests
  std::vector<std::string> notes;     // what was done besides the files
};

BuildResult build_form(platform::RecordManager& rm, std::string_view data_dir, const FormDescription& form,
                       const BuildOptions& options = {});
// Parses `text` and builds it; parse errors and warnings come back as "line N: ...".
BuildResult build_form_text(platform::RecordManager& rm, std::string_view data_dir, std::string_view text,
                            const BuildOptions& options = {});

// The description of form `name` from FORM.UPD (else FORM.FEX, else the
// layout's own header), NAME.FEL and NAME.FEC; nothing and `error` when it cannot.
std::optional<FormDescription> export_form(platform::RecordManager& rm, std::string_view data_dir,
                                           std::string_view name, std::string& error);

}  // namespace formtext
