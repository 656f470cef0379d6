// Which form names may name files: the name becomes part of every file name
// of the form, so it must stay one plain file name inside the data directory.
#include "quorvel/storage/form_index.h"

namespace qv {

namespace {

constexpr std::size_t kMaxFormNameLength = 8;

// The form-name set without "/", which would reach into a subfolder.
bool file_name_character(char c) {
  switch (c) {
    case '#': case '$': case '%': case '&': case '@': case '^': case '_':
      return true;
    default:
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
  }
}

}  // namespace

bool form_name_acceptable(std::string_view name) {
  if (name.empty() || name.size() > kMaxFormNameLength) return false;
  for (char c : name) {
    if (!file_name_character(c)) return false;
  }
  return true;
}

}  // namespace qv
