#pragma once
// The print formatter's form file (NAME.kxf) for one form of a data
// directory: its catalog record, the settings block quorvel would hand over
// (the screen configuration and the printer configuration of DEFAULT.PTR, or
// of a chosen driver file), and its first 599 blanks with the end record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"

namespace formtext {

struct KelixFileResult {
  std::optional<std::vector<uint8_t>> bytes;  // the file, when it could be made
  std::string error;
  std::vector<std::string> warnings;
};

// `driver`: empty for DEFAULT.PTR, else the driver file's name without ".DRV".
KelixFileResult make_kelix_form_file(const platform::DosFs& fs, platform::RecordManager& rm, std::string_view name,
                                     std::string_view driver);

}  // namespace formtext
