// The progress counter of long loops on row 24.
#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

void show_progress(Quorvel& q, int n, int total, int kind) {
  std::string line = kind == 0 ? " Reading Record " : " Updating Record ";
  line += std::to_string(n);
  if (total > 0) line += " of " + std::to_string(total);
  put_text(q, 24, 0, attr_bright(q), line);
}

}  // namespace qv
