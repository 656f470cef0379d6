// Keeping the operator's copy aside while a retrieval reads others.
#include "quorvel/entry/retrieval.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"

namespace qv {

OperatorCopy keep_operator_copy(Quorvel& q) {
  OperatorCopy kept;
  kept.copy = q.copy;
  kept.copy_state = q.shell.copy_state;
  kept.defaults_mode = q.shell.defaults_mode;
  kept.locate_mode = q.shell.locate_mode;
  kept.nav_key = q.shell.nav_key;
  // A stored copy is updated where the record manager stands: its position
  // is noted so that it can stand there again after the search moved on.
  if (q.shell.copy_state == 2 && db_get_position(q, q.index.copies_path) == 0) {
    kept.has_position = true;
    std::copy_n(q.copy.bytes.begin(), kept.position.size(), kept.position.begin());
  }
  q.copy = kept.copy;
  return kept;
}

void restore_operator_copy(Quorvel& q, const OperatorCopy& kept) {
  bool positioned = true;
  if (kept.has_position) {
    std::copy(kept.position.begin(), kept.position.end(), q.copy.bytes.begin());
    positioned = db_get_direct(q, q.index.copies_path) == 0;
  }
  q.copy = kept.copy;
  // Without its place the copy can only be stored as a new one.
  q.shell.copy_state = positioned ? kept.copy_state : int16_t{1};
  q.shell.defaults_mode = positioned && kept.defaults_mode;
  q.shell.locate_mode = kept.locate_mode;
  q.shell.nav_key = kept.nav_key;
}

}  // namespace qv
