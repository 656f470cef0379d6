#pragma once
// The record manager a program works with, on the backend its command line
// chose.
#include <memory>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/machine/database_option.h"
#include "platform/recman/record_manager.h"

namespace platform {

// SQLite files through `fs`, or the server and schema of `option`.
std::unique_ptr<RecordManager> make_record_manager(const DosFs& fs, const DatabaseChoice& option);

// "" on SQLite files, else " on the server HOST... (schema NAME)" with the
// password masked: for a program's messages about where it works.
std::string where_the_files_are(const DatabaseChoice& option);

// "" when the record manager's backend answers, else why not (the server's
// message, its password masked).
std::string connection_problem(RecordManager& rm);

// The server's message for the last failed request, masked; "" on files.
std::string server_said(const RecordManager& rm);

}  // namespace platform
