#pragma once
// Field checks of the catalog record and the settings block of a form file.
#include <optional>
#include <string>

#include "records/form_index_record.h"
#include "records/settings_block.h"

namespace kelix {

std::optional<std::string> form_record_error(const records::FormIndexRecord& form);
std::optional<std::string> settings_error(const records::SettingsBlock& settings);

}  // namespace kelix
