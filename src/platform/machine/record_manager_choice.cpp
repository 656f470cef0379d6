#include "platform/machine/record_manager_choice.h"

namespace platform {

std::unique_ptr<RecordManager> make_record_manager(const DosFs& fs, const DatabaseChoice& option) {
  return std::make_unique<RecordManager>(fs, option);
}

std::string where_the_files_are(const DatabaseChoice& option) {
  if (!option.on_server()) return "";
  return " on the server " + mask_password(option.url) + " (schema " + option.schema + ")";
}

std::string connection_problem(RecordManager& rm) {
  if (rm.connection_status() == 0) return "";
  const std::string said = rm.server_message();
  return said.empty() ? "the server does not answer" : mask_password(said);
}

std::string server_said(const RecordManager& rm) { return mask_password(rm.server_message()); }

}  // namespace platform
