#include <cctype>
#include <string_view>

#include "platform/recman/record_manager.h"

namespace platform {

bool is_postgres_url(std::string_view text) {
  if (text.starts_with("postgresql://") || text.starts_with("postgres://")) return true;
  // A libpq connection string: keyword=value pairs, the first keyword made
  // of letters and underscores.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t start = i;
  while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  if (i == start) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  return i < text.size() && text[i] == '=';
}

}  // namespace platform
