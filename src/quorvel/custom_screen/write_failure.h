#pragma once
// The message of a custom screen file that could not be written.
namespace qv {
struct Quorvel;
// Shows "Error writing the custom entry screen file" on the message line
// until a key is pressed, as a numbered message is shown.
void show_write_failure(Quorvel& q);
}  // namespace qv
