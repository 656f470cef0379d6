#pragma once
// A form's custom entry screen files: the screen file NAME.cus (a plain byte
// file) and the page-mark database NAME.FEP (a record-manager file), in the
// directory `data_dir` names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"
#include "tools/qvform/form_text.h"

namespace formtext {

// Writes both files for `screen`; without a screen removes them. "" or why not.
std::string write_screen_files(const platform::DosFs& fs, platform::RecordManager& rm, std::string_view data_dir,
                               const std::string& name, const std::optional<ScreenDescription>& screen);

// The form's screen from its files, when it has one: the screen file, the
// page marks or a blank placed on it (`blanks`, from the layout). A missing
// screen file reads as the empty screen. False and `error` when a file cannot be read.
bool read_screen_files(const platform::DosFs& fs, platform::RecordManager& rm, std::string_view data_dir,
                       const std::string& name, const std::vector<records::BlankRecord>& blanks,
                       std::optional<ScreenDescription>& screen, std::string& error);

}  // namespace formtext
