// The menu bar driver: draws a menu of the table, reads the operator's keys
// and walks the tree of sub-menus with their back links.
#include <cstring>

#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// Zero-based, so it serves both as the inclusive right edge of the fills and as the wrap limit in
// menu_draw.
constexpr int kLastColumn = 79;

// An index off the table counts as a boundary, so scans that run off either end stop without
// reading past it. The range tests must come before the lookup.
bool is_boundary(std::span<const MenuEntry> table, int e) {
  return e < 0 || e >= static_cast<int>(table.size()) || table[static_cast<std::size_t>(e)].word_no == 0;
}

// One past the last entry of the menu that starts at `start`.
int menu_end(std::span<const MenuEntry> table, int start) {
  int e = start;
  while (!is_boundary(table, e)) ++e;
  return e;
}

// Entry 0 lends its attr as the highlight for the whole table, so the loops that reset attributes
// must leave it alone; they begin at start, which is at least 1.
uint8_t highlight_attr(std::span<const MenuEntry> table) { return table[0].attr; }

// The highlight lives in the table's attr fields, which is why a menu reopens on its last word.
// Gives -1 when no entry carries it.
int highlighted_entry(std::span<const MenuEntry> table, int start) {
  const uint8_t highlight = highlight_attr(table);
  for (int e = start; !is_boundary(table, e); ++e) {
    if (table[static_cast<std::size_t>(e)].attr == highlight) return e;
  }
  return -1;
}

int word_length(const char* const* words, const MenuEntry& entry) {
  return static_cast<int>(std::strlen(words[entry.word_no]));
}

// The order matters in a one-word menu: from equals to, and the second write keeps the highlight
// on.
void move_highlight(Quorvel& q, std::span<MenuEntry> table, int from, int to) {
  table[static_cast<std::size_t>(from)].attr = q.screen.menu_attr_normal;
  table[static_cast<std::size_t>(to)].attr = highlight_attr(table);
}

}  // namespace

void menu_clear_area(Quorvel& q, int row) {
  fill_window(q, row, 0, row + 1, kLastColumn, q.screen.menu_attr_normal);
  fill_window(q, row + 2, 0, row + 2, kLastColumn, q.screen.menu_attr_help);
}

void menu_draw(Quorvel& q, std::span<MenuEntry> table, const char* const* words,
               const char* const* help_lines, int start, int row) {
  const uint8_t highlight = highlight_attr(table);
  // Resets both word rows first; otherwise the blanks beside the formerly highlighted word would
  // keep the bar's colour, as put_text covers only the words.
  paint_attr(q, row, 0, q.screen.menu_attr_normal, 2 * platform::Display::kCols);
  int c = 0;
  int r = row;
  for (int e = start; !is_boundary(table, e); ++e) {
    const MenuEntry& entry = table[static_cast<std::size_t>(e)];
    const int len = word_length(words, entry);
    ++c;
    put_text(q, r, c, entry.attr, words[entry.word_no]);
    if (entry.attr == highlight) {
      // The bar takes in one blank on each side: "Use" at columns 1-3 gives a bar over 0-4.
      paint_attr(q, r, c - 1, highlight, len + 2);
      fill_window(q, row + 2, 0, row + 2, kLastColumn, highlight);
      put_text(q, row + 2, 1, highlight, help_lines[entry.help_no]);
      q.menu.menu_current = e;
    }
    c += len + 1;
    // Here c is the next word's leading blank. After "Type" in the Copy menu c is 77, and "Merge"
    // would need 77 + 5 + 1 = 83, so it starts the second row. A menu must fit on two rows, since
    // row + 2 holds the help line.
    if (!is_boundary(table, e + 1) && c + word_length(words, table[static_cast<std::size_t>(e + 1)]) + 1 > kLastColumn) {
      ++r;
      c = 0;
    }
  }
}

int menu_choose(Quorvel& q, std::span<MenuEntry> table, const char* const* words,
                const char* const* help_lines, int start, int row, const IdleRoutine& idle) {
  const int end = menu_end(table, start);
  for (;;) {
    uint16_t k = read_key(q, idle);
    switch (k) {
      case key::kEsc:
        return start - 1;
      case key::kF1:
        if (q.menu.show_help) q.menu.show_help(q, menu_current(q));
        continue;
      case key::kLeft:
      case key::kRight: {
        const int h = highlighted_entry(table, start);
        if (h < 0) continue;
        int to = k == key::kLeft ? h - 1 : h + 1;
        if (to < start) to = end - 1;
        if (to >= end) to = start;
        move_highlight(q, table, h, to);
        menu_draw(q, table, words, help_lines, start, row);
        continue;
      }
      case key::kEnter: {
        const int h = highlighted_entry(table, start);
        if (h < 0) continue;
        // Redrawing also sets menu_current to the entry being returned.
        menu_draw(q, table, words, help_lines, start, row);
        return h;
      }
      default:
        break;
    }
    if (k >= 'a' && k <= 'z') k = static_cast<uint16_t>(k - 'a' + 'A');
    if (k < '0' || k > 'Z') continue;
    for (int e = start; e < end; ++e) {
      const MenuEntry& entry = table[static_cast<std::size_t>(e)];
      if (static_cast<uint8_t>(words[entry.word_no][0]) != k) continue;
      // Clears the whole menu, so it works whichever entry was highlighted, or none.
      for (int o = start; o < end; ++o) table[static_cast<std::size_t>(o)].attr = q.screen.menu_attr_normal;
      table[static_cast<std::size_t>(e)].attr = highlight_attr(table);
      menu_draw(q, table, words, help_lines, start, row);
      return e;
    }
  }
}

// The way back is kept in the table: opening a sub-menu stores the parent's start in the link of
// the sub-menu's boundary entry, and going back resets it to kNoLink.
int menu_run(Quorvel& q, std::span<MenuEntry> table, const char* const* words,
             const char* const* help_lines, int start, int row, const IdleRoutine& idle) {
  CursorGuard keep_cursor(q);
  hide_cursor(q);
  for (;;) {
    menu_clear_area(q, row);
    menu_draw(q, table, words, help_lines, start, row);
    const int k = menu_choose(q, table, words, help_lines, start, row, idle);
    MenuEntry& chosen = table[static_cast<std::size_t>(k)];
    // Also ends the run on Esc in the top menu, whose boundary entry has no back link.
    if (chosen.link >= kNoLink) return k;
    MenuEntry& back = table[static_cast<std::size_t>(start - 1)];
    if (k == start - 1) {
      start = back.link;
      back.link = kNoLink;
      continue;
    }
    const int sub = chosen.link;
    // Without this case, Return from Type (22) to Copy (8) would store 22 in entry 7, and Esc in
    // Copy would reopen Type instead of leaving.
    if (back.link == sub) {
      back.link = kNoLink;  // a Return word leading back to the menu it came from
    } else {
      table[static_cast<std::size_t>(sub - 1)].link = static_cast<uint16_t>(start);
    }
    start = sub;
  }
}

int menu_current(const Quorvel& q) { return q.menu.menu_current; }

}  // namespace qv
