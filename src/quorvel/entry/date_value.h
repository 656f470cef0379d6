#pragma once
// The stored form of a date or time value: 8 characters, three two-character
// parts at offsets 0, 3 and 6 with separators at 2 and 5; a date year first.
#include <initializer_list>

namespace qv {

// The offsets of a stored date in the order it is shown and printed: MM/DD/YY.
inline constexpr int kDateShownOrder[8] = {3, 4, 5, 6, 7, 2, 0, 1};

// False when no part holds a character: the separators alone are an empty value.
inline bool date_time_has_parts(const char* value) {
  for (int off : {0, 1, 3, 4, 6, 7}) {
    if (value[off] != 0) return true;
  }
  return false;
}

}  // namespace qv
