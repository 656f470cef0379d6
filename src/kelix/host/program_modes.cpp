/*
 * Follows the modes a hosted program switches in its output. The scanner splits the bytes into
 * plain pieces and control sequences, even when a sequence is cut between two calls; sequence()
 * then updates the flag stack, the input modes, the scrolling region and the query count.
 * input_mode_changes() compares two snapshots of the input modes and writes what leads from one to
 * the other.
 */
#include "kelix/host/program_modes.h"

#include <charconv>
#include <string>

#include "kelix/host/key_event.h"

namespace kelix::host {

namespace {

// The numbers of "n;m"; missing ones are `fallback`.
void numbers(std::string_view s, int& a, int& b, int fallback) {
  // from_chars leaves its target alone when it fails, so text that is no number keeps the fallback
  // too: ";3" with fallback 1 gives a = 1, b = 3.
  a = b = fallback;
  const std::size_t semi = s.find(';');
  const std::string_view first = s.substr(0, semi);
  if (!first.empty()) std::from_chars(first.data(), first.data() + first.size(), a);
  if (semi != std::string_view::npos) {
    const std::string_view second = s.substr(semi + 1);
    if (!second.empty()) std::from_chars(second.data(), second.data() + second.size(), b);
  }
}

}  // namespace

void ProgramModes::feed(std::string_view shell_output) {
  scanner_.feed(
      shell_output,
      [this](std::string_view plain) {
        // The scanner hands on a two-byte escape on its own.
        if (plain == "\x1b=") input_modes_.keypad_application = true;
        else if (plain == "\x1b>") input_modes_.keypad_application = false;
        else if (plain == "\x1b" "c") input_modes_ = InputModes{};
      },
      [this](std::string_view body, char f) { return sequence(body, f); });
}

std::string input_mode_changes(const ProgramModes::InputModes& from, const ProgramModes::InputModes& to) {
  std::string out;
  for (std::size_t i = 0; i < ProgramModes::kInputModeCount; ++i) {
    if (from.on[i] == to.on[i]) continue;
    out += "\x1b[?" + std::to_string(ProgramModes::kInputModes[i]) + (to.on[i] ? "h" : "l");
  }
  if (from.keypad_application != to.keypad_application) out += to.keypad_application ? "\x1b=" : "\x1b>";
  return out;
}

bool ProgramModes::sequence(std::string_view body, char final_byte) {
  // '0' to ';' covers the digits, ':' and ';', so a body with a private lead such as "?1" is not
  // taken for a scrolling region.
  if (final_byte == 'r' && (body.empty() || (body[0] >= '0' && body[0] <= ';'))) {
    numbers(body, region_top_, region_bottom_, 0);
    return true;
  }
  if (body.empty()) return true;
  const char lead = body[0];
  const std::string_view rest = body.substr(1);
  if (final_byte == 'u') {
    int a = 0, b = 0;
    switch (lead) {
      case '>':
        numbers(rest, a, b, 0);
        // At the limit the oldest entry goes, so the newest push is the one in force.
        if (stack_.size() == kStackLimit) stack_.erase(stack_.begin());
        stack_.push_back(a & kitty_flags::kAll);
        break;
      case '<':
        numbers(rest, a, b, 1);
        for (int i = 0; i < a && !stack_.empty(); ++i) stack_.pop_back();
        break;
      case '=': {
        numbers(rest, a, b, 1);
        // A set needs an entry to change. With 4 on top, "=3;2" adds to give 7, and "=2;3" then
        // clears to give 5.
        if (stack_.empty()) stack_.push_back(0);
        int& top = stack_.back();
        const int flags = a & kitty_flags::kAll;
        if (b == 1) top = flags;
        else if (b == 2) top |= flags;
        else if (b == 3) top &= ~flags;
        break;
      }
      case '?': ++queries_; break;
      default: break;
    }
    return true;
  }
  if ((final_byte == 'h' || final_byte == 'l') && lead == '?') {
    // Private modes, several at once: "?1;1049h".
    std::size_t at = 0;
    while (at <= rest.size()) {
      const std::size_t semi = rest.find(';', at);
      const std::string_view one = rest.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at);
      for (std::size_t i = 0; i < kInputModeCount; ++i) {
        // The whole number is compared, so 1049 does not count as mode 1.
        if (one == std::to_string(kInputModes[i])) input_modes_.on[i] = final_byte == 'h';
      }
      // Only switching on is noted; from then on scrolls_whole_screen() answers false.
      if (one == "69" && final_byte == 'h') margins_mode_ = true;
      if (semi == std::string_view::npos) break;
      at = semi + 1;
    }
  }
  return true;
}

int ProgramModes::take_queries() {
  const int q = queries_;
  queries_ = 0;
  return q;
}

}  // namespace kelix::host
