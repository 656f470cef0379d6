#pragma once
// The interactive program's side of the resident print formatter.
namespace qv {
struct Quorvel;
bool resident_present(Quorvel& q);
// Start-up: capture status 0, host active 1 (when the resident program is there).
void resident_host_start(Quorvel& q);
// Every way out: host active 0.
void resident_host_end(Quorvel& q);
void resident_command(Quorvel& q, int command);
}  // namespace qv
