#pragma once
// The commands of qvdb, a look into record-manager files from the shell.
#include <ostream>
#include <string>

namespace platform {
class RecordManager;
}

namespace qvdb {

// Prints the file's definition; returns the record manager's status.
int stat_file(platform::RecordManager& rm, const std::string& name, std::ostream& out);
// Prints every record in the order of key `key` as a hex dump; returns the status.
int dump_file(platform::RecordManager& rm, const std::string& name, int key, std::ostream& out);
// A classic hex dump: offset, 16 bytes in hex, the same bytes as text.
void hex_dump(const unsigned char* data, size_t size, std::ostream& out);
// A few words on a status for error messages.
std::string status_text(int status);

}  // namespace qvdb
