#pragma once
// A form's files from its description and back: the catalog record in
// FORM.UPD (or FORM.FEX), the layout database NAME.FEL, when the form has
// calculations the calculation database NAME.FEC, and when it has a custom
// entry screen the screen file NAME.cus and the page marks NAME.FEP, in the
// directory that `data_dir` (a DOS name prefix such as "" or "forms\") names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"
#include "tools/qvform/form_text.h"

namespace formtext {

struct BuildOptions {
  bool force = false;                   // rebuild even when stored values would move
  std::string index_file = "FORM.UPD";  // the catalog file the record goes into
  // The file system of the record manager, for the custom screen file (not a
  // record-manager file). Without it a description with a screen is refused
  // and the screen files are left as they are.
  const platform::DosFs* fs = nullptr;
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
// layout's own header), NAME.FEL and NAME.FEC, and with `fs` its custom
// screen from NAME.cus and NAME.FEP; nothing and `error` when it cannot.
std::optional<FormDescription> export_form(platform::RecordManager& rm, std::string_view data_dir,
                                           std::string_view name, std::string& error,
                                           const platform::DosFs* fs = nullptr);

}  // namespace formtext
