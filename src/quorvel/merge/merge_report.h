#pragma once
// What mail merge tells the operator on the prompt line.
#include <string_view>

#include "quorvel/merge/merge_line.h"

namespace qv {

struct Quorvel;

// A bad field of line `line_number`: message 101, a key, then what is wrong,
// the blank's name and the line, and a key.
void report_field_error(Quorvel& q, const LineError& error, long line_number);
// A line longer than the line limit, passed over whole.
void report_long_line(Quorvel& q, long line_number);
// "Error writing the Mail-Merge data file" and the system's reason (errno).
void report_write_error(Quorvel& q, int error_number);

}  // namespace qv
