// The hardware cursor: position, shape and the remembered previous shape.
#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {
constexpr uint8_t kCursorOff = 0x20;
}

CursorGuard::CursorGuard(Quorvel& q)
    : q_(q), found_(q.machine.display.cursor_shape), remembered_(q.screen.previous_shape) {}

CursorGuard::~CursorGuard() {
  // Both fields are written directly, since set_cursor_shape would record the shape being left as
  // the previous one.
  q_.machine.display.cursor_shape = found_;
  q_.screen.previous_shape = remembered_;
}

void set_cursor(Quorvel& q, int row, int col) {
  q.machine.display.cursor_row = row;
  q.machine.display.cursor_col = col;
}

platform::CursorShape read_cursor(Quorvel& q) { return q.machine.display.cursor_shape; }

void set_cursor_shape(Quorvel& q, uint8_t start, uint8_t end) {
  // Must come before the new shape is stored, or the shape being replaced is lost. Only one shape
  // is remembered, so a second change overwrites the first; CursorGuard keeps its own copies for
  // that reason.
  q.screen.previous_shape = read_cursor(q);
  q.machine.display.cursor_shape = {start, end};
}

void hide_cursor(Quorvel& q) { set_cursor_shape(q, kCursorOff, 0); }

void normal_cursor(Quorvel& q) {
  const auto& c = q.screen.config;
  set_cursor_shape(q, static_cast<uint8_t>(c.cursor_start()), static_cast<uint8_t>(c.cursor_end()));
}

// Starts two lines above the normal cursor, so a configured 6 to 7 becomes 4 to 7.
void insert_cursor(Quorvel& q) {
  const auto& c = q.screen.config;
  set_cursor_shape(q, static_cast<uint8_t>(c.cursor_start() - 2), static_cast<uint8_t>(c.cursor_end()));
}

void beep(Quorvel& q) { q.machine.beep(); }

}  // namespace qv
