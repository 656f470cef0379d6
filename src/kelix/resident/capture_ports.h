#pragma once
// The capture ports: FIFOs that programs print to, each with its sink.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kelix/resident/resident_state.h"

namespace kelix {

// Creates (or takes over) the FIFO of every port that has a sink and opens
// both ends; the reason when one cannot be made.
std::optional<std::string> open_capture_ports(ResidentState& s, const std::string& working_dir);
// Reads what is waiting on the port and prints it: unchanged while capture is
// off, through the engine while it is on. Writing waits for the sink, so a
// slow printer slows the writer down.
void serve_port(ResidentState& s, CapturePort& p, int64_t now_ms);
// Prints bytes of the port's current job (starting one).
void feed_port(ResidentState& s, CapturePort& p, std::span<const uint8_t> bytes, int64_t now_ms);
// Ends the port's job when it has been silent for the idle time.
void check_idle(ResidentState& s, CapturePort& p, int64_t now_ms);
void end_port_job(ResidentState& s, CapturePort& p);
// Capture switched on: each port's engine gets a snapshot of the form.
void load_port_engines(ResidentState& s);
// The paper of every port to the top of its next form, at once. A partly
// captured field is dropped.
void advance_ports(ResidentState& s);
// A job is in progress on the port, or a program holds it open for writing
// (it may print at any moment, and its output would be lost if kelix ended).
bool port_held_open(CapturePort& p);
void close_capture_ports(ResidentState& s);
int64_t monotonic_ms();

}  // namespace kelix
