// First, Last, Next and Previous: stepping through the stored copies along
// nav_key, passing over the default copy.
#include <cstring>

#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int kLocatePatternStart = 11;

enum class Direction { Forward, Backward };

// The first (Forward) or last (Backward) stored copy along nav_key.
int16_t read_end_copy(Quorvel& q, Direction d) {
  const std::string& path = q.index.copies_path;
  int16_t st = d == Direction::Forward ? db_get_first(q, path, q.shell.nav_key)
                                       : db_get_last(q, path, q.shell.nav_key);
  if (st == 0 && q.copy.holds_default_copy()) st = d == Direction::Forward ? db_get_next(q, path) : db_get_prev(q, path);
  return st;
}

// The stored copy after (Forward) or before (Backward) the current one.
int16_t read_neighbour_copy(Quorvel& q, Direction d) {
  const std::string& path = q.index.copies_path;
  int16_t st = d == Direction::Forward ? db_get_next(q, path) : db_get_prev(q, path);
  if (st == 0 && q.copy.holds_default_copy()) st = d == Direction::Forward ? db_get_next(q, path) : db_get_prev(q, path);
  return st;
}

void end_copy_command(Quorvel& q, Direction d) {
  // Only the default copy is stored when this fails, and the record manager
  // may have read it into the buffer: the copy on screen stays what it was,
  // so a later Save cannot turn the default copy into a dated one.
  const CopyBuffer before = q.copy;
  const bool was_defaults = q.shell.defaults_mode;
  q.shell.defaults_mode = false;
  q.shell.locate_mode = false;
  int16_t st = read_end_copy(q, d);
  if (st != 0) {
    q.copy = before;
    q.shell.defaults_mode = was_defaults;
    show_message(q, msg::kNoCopies, st);
    return;
  }
  q.shell.copy_state = 2;
  run_entry(q);
}

void step_copy_command(Quorvel& q, Direction d) {
  q.shell.defaults_mode = false;
  q.shell.copy_state = 2;
  for (;;) {
    int16_t st = read_neighbour_copy(q, d);
    if (st != 0) {
      show_message(q, d == Direction::Forward ? msg::kLastCopyReached : msg::kFirstCopyReached, st);
      if (read_end_copy(q, d) != 0) {
        q.copy.clear();
        q.shell.copy_state = 1;
      }
      break;
    }
    if (!q.shell.locate_mode || match_pattern(q)) break;
  }
  run_entry(q);
}

}  // namespace

void set_locate_pattern(EntryState& e, const CopyBuffer& entered) {
  auto& pattern = e.locate_pattern;
  pattern.fill(0);
  for (std::size_t i = kLocatePatternStart; i < pattern.size(); ++i) {
    const uint8_t c = entered.bytes[i];
    pattern[i] = c == '?' ? uint8_t{0} : c;
  }
  compile_locate_pattern(e);
}

void compile_locate_pattern(EntryState& e) {
  const auto& pattern = e.locate_pattern;
  int count = 0;
  std::size_t i = kLocatePatternStart;
  while (i < pattern.size()) {
    if (pattern[i] == 0) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < pattern.size() && pattern[i] != 0) ++i;
    e.locate_runs[static_cast<std::size_t>(count++)] = {static_cast<uint16_t>(start), static_cast<uint16_t>(i - start)};
  }
  e.locate_run_count = static_cast<int16_t>(count);
}

bool match_pattern(const Quorvel& q) {
  const EntryState& e = q.entry;
  for (int r = 0; r < e.locate_run_count; ++r) {
    const PatternRun& run = e.locate_runs[static_cast<std::size_t>(r)];
    if (std::memcmp(e.locate_pattern.data() + run.offset, q.copy.bytes.data() + run.offset, run.length) != 0) {
      return false;
    }
  }
  return true;
}

void first_copy(Quorvel& q) { end_copy_command(q, Direction::Forward); }
void last_copy(Quorvel& q) { end_copy_command(q, Direction::Backward); }
void next_copy(Quorvel& q) { step_copy_command(q, Direction::Forward); }
void previous_copy(Quorvel& q) { step_copy_command(q, Direction::Backward); }

}  // namespace qv
