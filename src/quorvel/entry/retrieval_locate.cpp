// The Wildcard command: a pattern entered like a copy, then the stored
// copies read in stamp order until one matches it.
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/entry/retrieval.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int16_t kStampKey = 0;
constexpr uint64_t kProgressIntervalMs = 20;

// The pattern as data entry takes it; false on Esc.
bool enter_pattern(Quorvel& q) {
  q.copy.clear();
  q.entry.pattern_entry = true;
  show_prompt(q, msg::kEnterPatternPrompt);
  const uint16_t k = run_entry(q);
  q.entry.pattern_entry = false;
  if (k == key::kEsc) return false;
  set_locate_pattern(q.entry, q.copy);
  return true;
}

}  // namespace

bool locate_copy(Quorvel& q, bool& cancelled) {
  cancelled = false;
  const std::string& path = q.index.copies_path;
  clear_bottom_line(q);
  bool found = false;
  int count = 0;
  // The count is shown and the keyboard asked at the first copy and then at
  // most every kProgressIntervalMs: drawing and polling for every record of
  // a large file would take longer than comparing it.
  platform::Clock& clock = q.machine.clock();
  uint64_t last_shown = 0;
  for (int16_t st = db_get_first(q, path, kStampKey); st == 0; st = db_get_next(q, path)) {
    ++count;
    const uint64_t now = clock.monotonic_ms();
    const bool report = count == 1 || now - last_shown >= kProgressIntervalMs;
    if (report) {
      last_shown = now;
      show_progress(q, count, 0, 0);
    }
    if (!q.copy.holds_default_copy() && match_pattern(q)) {
      found = true;
      break;
    }
    if (report && key_waiting(q) && read_whole_key(q) == key::kEsc) {
      cancelled = true;
      break;
    }
  }
  clear_bottom_line(q);
  return found;
}

void wildcard_command(Quorvel& q) {
  const OperatorCopy kept = keep_operator_copy(q);
  q.shell.defaults_mode = false;
  q.shell.nav_key = 0;
  q.shell.locate_mode = true;
  bool cancelled = !enter_pattern(q);
  const bool found = !cancelled && locate_copy(q, cancelled);
  if (!found) {
    restore_operator_copy(q, kept);
    if (!cancelled) show_message(q, msg::kNoCopies);
    q.entry.display_only = true;
    run_entry(q);
    return;
  }
  q.shell.copy_state = 2;
  q.shell.defaults_mode = q.copy.holds_default_copy();
  run_entry(q);
}

}  // namespace qv
