#pragma once
// How long an ESC/P escape sequence is, so the interpreter can step over the
// ones it does not draw without printing their parameters as text.
#include <cstddef>
#include <cstdint>
#include <span>

#include "quorvel/preview/printer_family.h"

namespace qv::preview {

enum class EscapeKind {
  kPlacement,  // changes where or how text lands (spacing, pitch, moves, bold, ...)
  kNoEffect,   // a known command that changes nothing a preview shows (quality, typeface, ...)
  kGraphics,   // bit images and downloaded characters: known, stepped over, not drawn
  kUnknown,    // not a command of the family: ESC and its command byte are stepped over
};

struct EscapeSpan {
  std::size_t length = 0;  // bytes, ESC included
  EscapeKind kind = EscapeKind::kUnknown;
  bool complete = true;    // false when the stream ends inside the sequence
};

// The escape sequence that starts at `bytes[0]` (which is ESC).
EscapeSpan escape_span(std::span<const uint8_t> bytes, PrinterFamily family);

}  // namespace qv::preview
