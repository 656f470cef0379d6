#pragma once
// The record-manager files a server schema holds, by the names the programs
// use for them.
#include <optional>
#include <string>
#include <vector>

#include "platform/recman/record_manager.h"

namespace qvdb {

// Every file of the schema, sorted; nothing (and the server's message, its
// password masked, in `error`) when the server cannot be asked.
std::optional<std::vector<std::string>> server_files(const platform::DatabaseChoice& server, std::string& error);

}  // namespace qvdb
