#pragma once
// How record-manager files are named on the server: the DOS file name (its
// last component, without regard to case) as a table identifier, by a fixed
// and reversible mapping, and the advisory lock key of a table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::recman {

// The longest table identifier: the server keeps 63 bytes of a name, and a
// table's index names add "#" and the key number to it.
constexpr size_t kMaxIdentifier = 60;

// The file name part of a DOS name: after its last "\", "/" or ":".
std::string_view dos_file_part(std::string_view dos_name);

// The table of a DOS file name: letters (upper-cased) and digits stay,
// every other byte becomes "_" and two upper-case hex digits ("FORM.FEX" ->
// "FORM_2EFEX"). Nothing when the name is empty or too long for the server.
std::optional<std::string> table_for_file(std::string_view dos_name);
// The file name a table stands for; nothing when it is not one of ours.
std::optional<std::string> file_for_table(std::string_view table);

// The key of the advisory lock that says a table is in use, from the schema
// and the table: the same in every program.
int64_t lock_key(std::string_view schema, std::string_view table);

}  // namespace platform::recman
