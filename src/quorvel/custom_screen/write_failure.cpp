/*
 * Paints one fixed message across row 24, padded to 79 characters, and holds it until a key
 * arrives, clearing the line before and after.
 */
#include "quorvel/custom_screen/write_failure.h"

#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

void show_write_failure(Quorvel& q) {
  clear_bottom_line(q);
  std::string line = "Error writing the custom entry screen file";
  line.resize(79, ' ');
  put_text(q, 24, 1, attr_message(q), line);
  read_whole_key(q);
  clear_bottom_line(q);
}

}  // namespace qv
