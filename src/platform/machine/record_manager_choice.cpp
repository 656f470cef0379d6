#include "platform/machine/record_manager_choice.h"
namespace platform {
std::unique_ptr<RecordManager> make_record_manager(const DosFs& fs, const DatabaseOption&) { return std::make_unique<RecordManager>(fs); }
std::string where_the_files_are(const DatabaseOption& option) { return option.url; }
}
namespace platform {
std::string connection_problem(RecordManager&) { return ""; }
std::string server_said(const RecordManager&) { return ""; }
}
