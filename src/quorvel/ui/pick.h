#pragma once
// Pick lists: a framed pop-up in which the operator chooses one item with the
// cursor keys. The window holds no items; it asks the caller's fetch routine
// for the first, last, next, previous or current one as it scrolls, so a list
// can run straight over a record-manager file or a table in memory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv {

struct Quorvel;

// Directions a fetch routine follows.
namespace fetch_dir {
constexpr int kFirst = -2;     // go to the first item and return it
constexpr int kLast = -3;      // go to the last item and return it
constexpr int kNext = 1;       // the next item; none at the end, the position stays
constexpr int kPrevious = -1;  // the previous item; none at the beginning, the position stays
constexpr int kCurrent = 0;    // the item at the current position
}  // namespace fetch_dir

// fetch(direction, status) -> item text (code page 437 bytes) or none. The
// status is set to 0 or more on success (an absent item is a success) and to
// a negative number on an error.
using PickFetch = std::function<std::optional<std::string>(int direction, int16_t& status)>;

constexpr int16_t kPickEmpty = 998;      // the empty_value of every list of the program
constexpr int16_t kPickCancelled = 999;  // the cancel_value of every list of the program

// One list. Each caller keeps one per list it shows and sets the four
// attributes just before use (attr_normal, attr_reverse, attr_frame, attr_title).
struct PickList {
  int16_t top = 0, left = 0, bottom = 0, right = 0;  // the inner area; the frame lies one cell outside
  PickFetch fetch;
  std::optional<std::string> title;  // drawn on the top frame row from column `left`
  int16_t prompt_no = 0;             // message shown on the prompt line while open; 0 for none
  int16_t empty_value = kPickEmpty;
  int16_t cancel_value = kPickCancelled;
  uint8_t window_attr = 0, bar_attr = 0, frame_attr = 0, title_attr = 0;
  int16_t result_status = 0;               // out: the status of the last use
  std::optional<std::string> result_item;  // out: the chosen item
};

// Shows the list and lets the operator choose. Returns the chosen item (the
// fetch routine then stands on it), or none after Esc (status cancel_value),
// an empty list (empty_value) or a fetch error (its negative status). After a
// choice the status is the fetch routine's last status, 0 or more. The screen
// under the window, and the prompt line when a prompt was shown, are put back.
std::optional<std::string> pick(Quorvel& q, PickList& list, int16_t& status);

}  // namespace qv
