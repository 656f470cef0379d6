#pragma once
// Reading the form file NAME.kxf (layout in records/kelix_form_file.h): every
// field the formatter relies on is checked, and a bad file is refused with a
// reason a person can act on.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kelix/engine/engine_state.h"

namespace kelix {

struct FormFileResult {
  std::optional<EngineForm> form;  // the form, when the file is sound
  std::string error;               // why not, otherwise
};

FormFileResult read_form_file(std::span<const uint8_t> bytes);
// The file at `path`; an unreadable file gives the system's reason.
FormFileResult load_form_file(const std::string& path);

}  // namespace kelix
