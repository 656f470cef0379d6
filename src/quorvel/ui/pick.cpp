// The pick-list window: opening, the key loop and closing.
#include "quorvel/ui/pick.h"

#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kPromptRow = 24;

// One use of a list. The fetch position always belongs to one screen row,
// source_row: the row of the item drawn or reached last.
class PickWindow {
 public:
  PickWindow(Quorvel& q, PickList& list)
      : q_(q), l_(list), bar_(list.top), last_row_(list.top), source_row_(list.top) {}

  // fetch(-2); false when the list is empty or the fetch failed.
  bool open() {
    if (!fetch(fetch_dir::kFirst)) return false;
    fill_page();
    return !failed_;
  }

  // Reads keys until Enter, Esc or a fetch error. True after Enter.
  bool choose() {
    while (!failed_) {
      const int width = l_.right - l_.left + 1;
      paint_attr(q_, bar_, l_.left, l_.bar_attr, width);
      const uint16_t k = read_dos_key(q_);
      paint_attr(q_, bar_, l_.left, l_.window_attr, width);
      switch (k) {
        case key::kEnter:
          if (bar_ == source_row_) {
            fetch(fetch_dir::kCurrent);
          } else {
            bring_to(bar_);
          }
          return !failed_;
        case key::kEsc:
          return false;
        case key::kUp:
          up();
          break;
        case key::kDown:
          down();
          break;
        case key::kPgUp:
          page_up();
          break;
        case key::kPgDn:
          page_down();
          break;
        case key::kHome:
          bar_ = l_.top;
          break;
        case key::kEnd:
          bar_ = last_row_;
          break;
        case key::kCtrlHome:
        case key::kCtrlPgUp:
          to_first_page();
          break;
        case key::kCtrlEnd:
        case key::kCtrlPgDn:
          to_last_page();
          break;
        default:
          break;
      }
    }
    return false;
  }

  std::optional<std::string> fetch(int direction) {
    int16_t st = 0;
    std::optional<std::string> item = l_.fetch(direction, st);
    status_ = st;
    if (st < 0) {
      failed_ = true;
      return std::nullopt;
    }
    return item;
  }

  bool failed() const { return failed_; }
  int16_t status() const { return status_; }

 private:
  void draw(int row, const std::string& item) {
    put_char_run(q_, row, l_.left + 2, l_.window_attr, ' ', l_.right - l_.left - 2);
    put_text(q_, row, l_.left + 2, l_.window_attr, item);
  }

  // Clears the interior and draws the current item on the first row and the
  // items after it below, as far as they go.
  void fill_page() {
    fill_window(q_, l_.top, l_.left, l_.bottom, l_.right, l_.window_attr);
    last_row_ = source_row_ = l_.top;
    std::optional<std::string> item = fetch(fetch_dir::kCurrent);
    if (!item) return;
    draw(l_.top, *item);
    for (int r = l_.top + 1; r <= l_.bottom; ++r) {
      item = fetch(fetch_dir::kNext);
      if (!item) return;
      draw(r, *item);
      last_row_ = source_row_ = r;
    }
  }

  // Moves the fetch position one item per row until it belongs to `row`.
  void bring_to(int row) {
    for (; source_row_ < row && !failed_; ++source_row_) fetch(fetch_dir::kNext);
    for (; source_row_ > row && !failed_; --source_row_) fetch(fetch_dir::kPrevious);
  }

  void up() {
    if (bar_ != l_.top) {
      --bar_;
      return;
    }
    bring_to(l_.top);
    if (failed_) return;
    std::optional<std::string> item = fetch(fetch_dir::kPrevious);
    if (!item) return;
    scroll_window(q_, l_.top, l_.left, l_.bottom, l_.right, -1, l_.window_attr);
    draw(l_.top, *item);
    source_row_ = l_.top;
    if (last_row_ != l_.bottom) ++last_row_;
  }

  void down() {
    if (bar_ != l_.bottom) {
      if (bar_ < last_row_) ++bar_;
      return;
    }
    bring_to(l_.bottom);
    if (failed_) return;
    std::optional<std::string> item = fetch(fetch_dir::kNext);
    if (!item) return;
    scroll_window(q_, l_.top, l_.left, l_.bottom, l_.right, 1, l_.window_attr);
    draw(l_.bottom, *item);
    source_row_ = l_.bottom;
  }

  // Back by one page less one row, so the old first row becomes the last.
  void page_up() {
    bring_to(l_.top);
    int moved = 0;
    while (!failed_ && moved < l_.bottom - l_.top && fetch(fetch_dir::kPrevious)) ++moved;
    if (failed_) return;
    if (moved > 0) fill_page();
    bar_ = l_.top;
  }

  // Only from a full page: the old last row becomes the first.
  void page_down() {
    if (last_row_ != l_.bottom) return;
    bring_to(l_.bottom);
    if (failed_) return;
    fill_page();
    bar_ = l_.top;
  }

  void to_first_page() {
    fetch(fetch_dir::kFirst);
    if (failed_) return;
    fill_page();
    bar_ = l_.top;
  }

  // The page that the last item ends.
  void to_last_page() {
    fetch(fetch_dir::kLast);
    for (int i = 0; !failed_ && i < l_.bottom - l_.top && fetch(fetch_dir::kPrevious); ++i) {
    }
    if (failed_) return;
    fill_page();
    bar_ = l_.top;
  }

  Quorvel& q_;
  PickList& l_;
  int bar_, last_row_, source_row_;
  int16_t status_ = 0;
  bool failed_ = false;
};

std::optional<std::string> finish(PickList& list, int16_t& status, int16_t result,
                                  std::optional<std::string> item = std::nullopt) {
  status = list.result_status = result;
  list.result_item = item;
  return item;
}

}  // namespace

std::optional<std::string> pick(Quorvel& q, PickList& list, int16_t& status) {
  const int top = list.top - 1, left = list.left - 1, bottom = list.bottom + 1, right = list.right + 1;
  SavedRegion under = save_region(q, top, left, bottom, right, 0);
  if (!under) {
    show_message(q, msg::kNoMemory);
    return finish(list, status, list.cancel_value);
  }
  // The prompt line is put back too, so a list leaves the screen as it found it.
  SavedRegion prompt_line;
  if (list.prompt_no != 0) prompt_line = save_region(q, kPromptRow, 0, kPromptRow, 79, 0);
  auto close = [&] {
    restore_region(q, top, left, bottom, right, 0, std::move(under));
    restore_region(q, kPromptRow, 0, kPromptRow, 79, 0, std::move(prompt_line));
  };

  CursorGuard keep_cursor(q);
  hide_cursor(q);
  fill_window(q, top, left, bottom, right, list.window_attr);
  draw_double_box(q, top, left, bottom, right, list.frame_attr);
  if (list.title) put_text(q, top, list.left, list.title_attr, *list.title);
  if (list.prompt_no != 0) show_prompt(q, list.prompt_no);

  PickWindow window(q, list);
  if (!window.open()) {
    close();
    return finish(list, status, window.failed() ? window.status() : list.empty_value);
  }
  const bool chosen = window.choose();
  close();
  if (window.failed()) return finish(list, status, window.status());
  if (!chosen) return finish(list, status, list.cancel_value);
  std::optional<std::string> item = window.fetch(fetch_dir::kCurrent);
  if (window.failed()) return finish(list, status, window.status());
  // A routine that loses its current item has nothing to give: that is no choice.
  if (!item) return finish(list, status, list.empty_value);
  return finish(list, status, window.status(), std::move(item));
}

}  // namespace qv
