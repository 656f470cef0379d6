// The mapping between DOS file names and server tables: whatever a name
// holds, its table is a plain identifier that maps back to the name (upper
// case, without its folder), and a table the mapping could not have made
// names no file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/recman/server_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace platform::recman;
  if (auto table = table_for_file(text)) {
    if (table->size() > kMaxIdentifier) std::abort();
    for (char c : *table) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) std::abort();
    }
    std::string expected;
    for (char c : dos_file_part(text)) expected += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (file_for_table(*table) != expected) std::abort();
  }
  if (auto name = file_for_table(text)) {
    if (table_for_file(*name) != text) std::abort();
  }
  return 0;
}
