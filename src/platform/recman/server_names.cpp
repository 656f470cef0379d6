/*
 * Turns DOS file names into table identifiers and back, and hashes a schema and table into one
 * 64-bit lock key. The two mappings mirror each other: the way back accepts just the spelling the
 * way forward produces, so one file never answers to two tables. The functions keep no state, so
 * equal input gives equal output.
 */
#include "platform/recman/server_names.h"

namespace platform::recman {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// Lower-case hex digits are refused: "_2e" would be a second spelling of "_2E".
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string_view dos_file_part(std::string_view dos_name) {
  size_t cut = dos_name.find_last_of("\\/:");
  return cut == std::string_view::npos ? dos_name : dos_name.substr(cut + 1);
}

std::optional<std::string> table_for_file(std::string_view dos_name) {
  std::string_view name = dos_file_part(dos_name);
  if (name.empty()) return std::nullopt;
  std::string table;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      table += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      table += static_cast<char>(c);
    } else {
      // An underscore is escaped too, as "_5F", so "_" in a table name starts an escape wherever
      // it stands.
      table += '_';
      table += kHex[c >> 4];
      table += kHex[c & 15];
    }
  }
  // Measured after escaping: 20 escaped bytes make 60 characters and fit, 21 make 63 and do not.
  if (table.size() > kMaxIdentifier) return std::nullopt;
  return table;
}

std::optional<std::string> file_for_table(std::string_view table) {
  if (table.size() > kMaxIdentifier) return std::nullopt;
  std::string name;
  for (size_t i = 0; i < table.size(); ++i) {
    char c = table[i];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
      continue;
    }
    if (c != '_' || i + 2 >= table.size()) return std::nullopt;
    int hi = hex_value(table[i + 1]), lo = hex_value(table[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    char decoded = static_cast<char>(hi * 16 + lo);
    auto d = static_cast<unsigned char>(decoded);
    // Only bytes the mapping encodes: letters and digits have another
    // spelling, and a separator never reaches it (it names a folder).
    if ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z') || (d >= '0' && d <= '9')) return std::nullopt;
    if (d == '\\' || d == '/' || d == ':') return std::nullopt;
    name += decoded;
    i += 2;
  }
  if (name.empty()) return std::nullopt;
  return name;
}

int64_t lock_key(std::string_view schema, std::string_view table) {
  // FNV-1a over "schema NUL table".
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::string_view s) {
    for (char c : s) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
  };
  mix(schema);
  // The explicit length keeps the NUL, which separates "AB" + "C" from "A" + "BC".
  mix(std::string_view("\0", 1));
  mix(table);
  return static_cast<int64_t>(h);
}

}  // namespace platform::recman
