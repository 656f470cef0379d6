// Type > Multiple: every stored copy from a start value to a stop value of
// one retrieval key printed onto the form, in that key's order.
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/codepage/ascii_case.h"
#include "quorvel/calc/calc.h"
#include "quorvel/entry/entry.h"
#include "quorvel/entry/retrieval.h"
#include "quorvel/printing/print_value.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// True while the copy's key value, cut to the stop value's length, is not
// greater than the stop value (letters compared without regard to case).
bool within_stop(const Quorvel& q, int blank, const KeyValue& stop) {
  const std::size_t n = strnlen(stop.data(), stop.size());
  const std::string_view value = copy_value(q, q.blanks[blank].data_offset(), static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(i < value.size() ? platform::ascii_upper(value[i]) : 0);
    const auto s = static_cast<uint8_t>(platform::ascii_upper(stop[i]));
    if (c != s) return c < s;
  }
  return true;
}

struct RangeJob {
  int printed = 0;
  bool stopped = false;  // by the operator or by a printer that is not ready
};

// Prints the copies from the one in the buffer on, up to the stop value.
RangeJob print_copies_up_to(Quorvel& q, int blank, const KeyValue& stop) {
  const bool hand_fed = q.index.record.feed_type() == 'H';
  RangeJob job;
  // Through the custom screen, the screen is read once for the whole range.
  std::optional<CustomPrintJob> custom;
  if (q.index.record.custom_printing() == 1) {
    custom = prepare_custom_print(q);
    if (!custom) {
      job.stopped = true;
      return job;
    }
  }
  while (within_stop(q, blank, stop)) {
    if (esc_waiting(q)) {
      job.stopped = true;
      break;
    }
    if (q.copy.stamp() != kDefaultStamp) {
      if (hand_fed && job.printed > 0) {
        show_prompt(q, msg::kLoadNextForm);
        if (read_key(q) == key::kEsc) {
          job.stopped = true;
          break;
        }
      } else {
        show_prompt(q, msg::kAbortPrompt);
      }
      run_all_calculations(q);  // a stored copy may predate its calculations
      const int result = custom ? print_custom_copy(q, 1, *custom) : print_copy(q, 1);
      if (result == -1) {
        job.stopped = true;
        break;
      }
      ++job.printed;
      if (result == 27) {
        job.stopped = true;
        break;
      }
    }
    if (db_get_next(q, q.index.copies_path) != 0) break;
  }
  return job;
}

}  // namespace

void print_range(Quorvel& q) {
  // The operator's copy comes back at the end, with its place in the copies
  // database, so that a Save afterwards stores it where it came from.
  const OperatorCopy kept = keep_operator_copy(q);
  KeyValue start{};
  const int blank = choose_key_value(q, start);
  const int16_t key = q.shell.nav_key;
  if (blank >= 0) {
    const int16_t st = db_get_ge(q, q.index.copies_path, key, std::string_view(start.data()));
    if (st != 0) {
      show_message(q, msg::kNoCopiesInRange, st);
    } else {
      show_prompt(q, msg::kStopPrompt);
      KeyValue stop{};
      if (enter_key_value(q, blank, stop) != key::kEsc) {
        const RangeJob job = print_copies_up_to(q, blank, stop);
        if (job.printed == 0 && !job.stopped) show_message(q, msg::kNoCopiesInRange);
      }
    }
  }
  restore_operator_copy(q, kept);
  q.shell.nav_key = key;
  clear_bottom_line(q);
  // The copy is shown again; the menus stay where the operator chose Multiple.
  const int16_t start_menu = q.shell.start_menu;
  const int16_t pending_command = q.shell.pending_command;
  q.entry.display_only = true;
  run_entry(q);
  q.shell.start_menu = start_menu;
  q.shell.pending_command = pending_command;
}

}  // namespace qv
