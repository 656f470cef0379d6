/*
 * Fits one blank's value to another's length, doing nothing for a negative destination length.
 */
#include "quorvel/links/value_copy.h"

#include <algorithm>
#include <cstring>

namespace qv {

void copy_blank_value(char* to, int to_length, const char* from, int from_length) {
  if (to_length < 0) return;
  const int limit = std::max(0, std::min(to_length, from_length));
  const int n = static_cast<int>(strnlen(from, static_cast<std::size_t>(limit)));
  std::memmove(to, from, static_cast<std::size_t>(n));
  // With to_length 5 and n 3, bytes 3 to 5 are cleared, terminator included.
  std::memset(to + n, 0, static_cast<std::size_t>(to_length - n + 1));
}

}  // namespace qv
