#pragma once
// Finding a stored copy by a retrieval key (Key) or by a pattern (Wildcard).
#include <array>
#include <cstdint>

#include "quorvel/entry/entry_state.h"

namespace qv {

struct Quorvel;

constexpr int kKeyValueSize = 80;
using KeyValue = std::array<char, kKeyValueSize>;

// The key dialog: offers the form's retrieval-key blanks one after another
// until the operator types a value for one. Returns the blank's table
// position (its key number then in nav_key, the value in `value`), or -1 on
// Esc or when the form has no key blank.
int choose_key_value(Quorvel& q, KeyValue& value);

// A value typed for key blank `blank` at its place on the list screen, into
// `value` (cleared first; a date or time as its 8 stored characters). The
// copy buffer is left as it was. Returns the key that ended the entry.
uint16_t enter_key_value(Quorvel& q, int blank, KeyValue& value);

// The copy the operator had when a retrieval began, with its place in the
// copies database, so that a retrieval that finds nothing or is cancelled
// gives it back exactly: a later Save then stores it where it came from.
struct OperatorCopy {
  CopyBuffer copy;
  int16_t copy_state = 0;
  bool defaults_mode = false;
  bool locate_mode = false;
  int16_t nav_key = 0;
  bool has_position = false;
  std::array<uint8_t, 4> position{};
};
OperatorCopy keep_operator_copy(Quorvel& q);
void restore_operator_copy(Quorvel& q, const OperatorCopy& kept);

// The Wildcard command's search over the stored copies once the pattern is
// taken: true when a matching copy is in the copy buffer; false when none
// matched or the operator pressed Esc (`cancelled` then set).
bool locate_copy(Quorvel& q, bool& cancelled);

}  // namespace qv
