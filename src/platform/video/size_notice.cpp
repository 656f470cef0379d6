/*
 * Reports whether a terminal falls short of the minimum in either direction, and builds the
 * clearing sequence and cut text to show then.
 */
#include "platform/video/size_notice.h"

#include <string_view>

namespace platform {

namespace {
constexpr std::string_view kEnlargeRequest = "Please enlarge the terminal to at least 80 x 25";
constexpr std::string_view kWayOut = "Ctrl+C quits, Ctrl+Z suspends";
}

bool terminal_too_small(int rows, int cols) { return rows < kMinTerminalRows || cols < kMinTerminalCols; }

std::string size_notice(int rows, int cols) {
  std::string out = "\x1b[m\x1b(B\x1b[H\x1b[2J\x1b[?25l";
  // A negative count cast to size_t would become huge and leave the text uncut.
  const std::size_t width = cols > 0 ? static_cast<std::size_t>(cols) : 0;
  out += kEnlargeRequest.substr(0, width);
  if (rows >= 2) {
    out += "\x1b[2H";
    out += kWayOut.substr(0, width);
  }
  return out;
}

}  // namespace platform
