#pragma once
// The capture and formatting engine: turns a stream of captured printer
// bytes, one field per line, into printer output that puts each field into
// the next printed blank of a paper form. A pure library: every step appends
// what the printer is to receive to `EngineState::output`, which the caller
// sends and then clears (`take_output`); nothing here does I/O.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kelix/engine/engine_state.h"

namespace kelix {

// Printer control sequences the engine sends, by number.
namespace control {
constexpr int kNormalSpacing = 4, kCompressedSpacing = 5, kNormalPitch = 6, kCompressedPitch = 7, kReset = 9;
}

constexpr uint8_t kLf = 0x0A, kFf = 0x0C, kCr = 0x0D, kSpace = 0x20;

// Checks `form` (layout_error) and makes it the form the engine formats onto,
// with a new form starting at the next captured character. On a refusal the
// engine keeps its previous form and the reason comes back.
std::optional<std::string> load_form(EngineState& s, EngineForm form);

bool has_printed_blanks(const EngineState& s);
// Capture switched on: the next character starts a new form. Refused when the
// form has no printed blank to capture into.
std::optional<std::string> start_capture(EngineState& s);

// The first printed blank at or after `from`; -1 when the end record comes first.
int next_printed_blank(const EngineState& s, int from);
// Appends control sequence n of the settings block up to its terminator FEh,
// at most 9 bytes.
void emit_sequence(EngineState& s, int n);
// Moves the head down and right to `target_blank` (never up or left).
void move_to_blank(EngineState& s);
// Ends the form: line feeds to the next form on continuous paper, else CR LF FF.
void advance_form(EngineState& s);
// Prints the captured field into the current blank, justified by its type.
void flush_field(EngineState& s);
// One captured byte.
void capture_char(EngineState& s, uint8_t c);
void capture_bytes(EngineState& s, std::span<const uint8_t> bytes);

// The end of a print job: a partly captured field is printed, and the paper is
// left at the top of the next form (a form that received nothing yet keeps the
// paper where it is, when its positioning is still unsent). The next character
// starts a new form.
void end_job(EngineState& s);

// Bytes at the front of `output` that may be sent now: positioning on a form
// that has received nothing is held back while it can still be dropped.
std::size_t ready_output(const EngineState& s);
// Removes the first n bytes of `output` (they have been sent).
void take_output(EngineState& s, std::size_t n);

}  // namespace kelix
