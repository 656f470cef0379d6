// Printer > Top and Printer > Left: the margins, typed on the prompt line.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "quorvel/ui/message_numbers.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kFieldRow = 24, kFieldWidth = 4;
constexpr int kTopColumn = 42, kLeftColumn = 20;

// The prompt and a four-character field pre-filled with `current`; the value
// typed, or nothing when the operator left with Esc.
std::optional<int16_t> ask_margin(Quorvel& q, int prompt, int column, int16_t current) {
  show_prompt(q, prompt);
  char text[16] = {};
  std::snprintf(text, sizeof text, "%d", current);
  text[kFieldWidth] = '\0';
  put_char_run(q, kFieldRow, column, attr_entry(q), '_', kFieldWidth);
  const uint16_t k = edit_line(q, kFieldRow, column, attr_entry(q), kFieldWidth, '_', attr_entry(q), text);
  clear_bottom_line(q);
  if (k == key::kEsc) return std::nullopt;
  return static_cast<int16_t>(std::atoi(text));
}

}  // namespace

void set_top_margin(Quorvel& q) {
  std::optional<int16_t> v = ask_margin(q, msg::kTopMarginPrompt, kTopColumn, q.printer.top_margin);
  if (!v) return;
  if (*v < 0 && q.printer.sequence_empty(seq::kReverseLineFeed)) {
    show_message(q, msg::kNoReverseLineFeed);
    return;
  }
  q.printer.top_margin = *v;
}

void set_left_margin(Quorvel& q) {
  std::optional<int16_t> v = ask_margin(q, msg::kLeftMarginPrompt, kLeftColumn, q.printer.left_margin);
  if (v) q.printer.left_margin = *v;
}

}  // namespace qv
