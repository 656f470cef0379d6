#pragma once
// Numbered messages and the prompt line (row 24).
#include <cstdint>

namespace qv {

struct Quorvel;

constexpr int kMessageCount = 128;
// Message `number` (1-128).
const char* message_text(int number);

// Shows the message with `status` in columns 77-78 (when not 0), waits for a key.
void show_message(Quorvel& q, int number, int status = 0);
void show_prompt(Quorvel& q, int number);
bool ask_yes_no(Quorvel& q, int number, int column);

// " Reading Record " (kind 0) or " Updating Record " (kind 1), n and " of " total.
void show_progress(Quorvel& q, int n, int total, int kind);

}  // namespace qv
