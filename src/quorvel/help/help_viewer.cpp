// The help viewer: one topic on a framed page of 21 lines, paged with PgUp
// and PgDn, which chain to the previous and next topics at either end.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "quorvel/help/help.h"
#include "quorvel/help/help_files.h"
#include "quorvel/help/help_text.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kPageLines = 21;
constexpr int kFirstRow = 1, kLastRow = 21, kFirstColumn = 2, kLastColumn = 78;
constexpr int kFrameBottom = 22;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

void release_topic(HelpState& h) {
  h.lines = {};
  h.help_top = 0;
  h.shown_top = 0;
}

void draw_page(Quorvel& q) {
  HelpState& h = q.help;
  fill_window(q, kFirstRow, kFirstColumn, kLastRow, kLastColumn, attr_frame(q));
  const int count = static_cast<int>(h.lines.size());
  for (int i = 0; i < kPageLines && h.help_top + i < count; ++i) {
    put_text(q, kFirstRow + i, kFirstColumn, attr_frame(q), h.lines[static_cast<std::size_t>(h.help_top + i)]);
  }
  h.shown_top = h.help_top;
}

// Reads `count` lines from the stored position; false (its message shown)
// when the file cannot be opened or positioned, or ends too soon.
bool read_topic_lines(Quorvel& q, int32_t position, int count) {
  File file(q.machine.fs().open(kHelpTextFile, "rb"), std::fclose);
  if (!file) {
    show_message(q, msg::kHelpOpenFailed, 0);
    return false;
  }
  if (position < 0 || std::fseek(file.get(), position, SEEK_SET) != 0) {
    show_message(q, msg::kHelpRecordFailed, 0);
    return false;
  }
  HelpState& h = q.help;
  try {
    h.lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::optional<std::string> line = read_help_line(file.get());
      if (!line) {
        release_topic(h);
        show_message(q, msg::kHelpRecordFailed, 0);
        return false;
      }
      h.lines.push_back(std::move(*line));
    }
  } catch (const std::bad_alloc&) {
    release_topic(h);
    show_message(q, msg::kNoMemory, 0);
    return false;
  }
  return true;
}

// Loads a topic in place of the one shown and draws its first page; false
// (its message shown) when it cannot be loaded.
bool load_topic(Quorvel& q, std::string_view name) {
  HelpState& h = q.help;
  release_topic(h);
  if (int16_t st = db_get_equal(q, kHelpIndexFile, 0, name.substr(0, help_record::kMaxNameLength)); st != 0) {
    show_message(q, msg::kHelpRecordFailed, st);
    return false;
  }
  const HelpRecordFields f = read_help_record(h.record);
  h.next_topic = f.next;
  h.previous_topic = f.previous;
  if (f.line_count <= 0) {
    // A topic without lines is shown empty, with the message that its
    // record is wrong; the keys still lead to the topics beside it.
    draw_page(q);
    show_message(q, msg::kHelpRecordFailed, 0);
    show_prompt(q, msg::kHelpPrompt);
    return true;
  }
  if (!read_topic_lines(q, f.position, f.line_count)) return false;
  draw_page(q);
  return true;
}

// PgUp and PgDn step a page, and from the first or last page go on to the
// topic named beside this one. false when that topic failed to load.
bool page(Quorvel& q, uint16_t k) {
  HelpState& h = q.help;
  const int count = static_cast<int>(h.lines.size());
  const int last_top = std::max(0, count - kPageLines);
  switch (k) {
    case key::kHome:
    case key::kCtrlPgUp:
      h.help_top = 0;
      break;
    case key::kCtrlPgDn:
      h.help_top = last_top;
      break;
    case key::kPgUp: {
      const int before = h.help_top;
      h.help_top = std::max(0, h.help_top - kPageLines);
      if (h.help_top == before && !h.previous_topic.empty()) return load_topic(q, std::string(h.previous_topic));
      break;
    }
    case key::kPgDn: {
      const int before = h.help_top;
      if (count > kPageLines) h.help_top = std::min(h.help_top + kPageLines, last_top);
      if (h.help_top == before && !h.next_topic.empty()) return load_topic(q, std::string(h.next_topic));
      break;
    }
    default:
      break;
  }
  if (h.help_top != h.shown_top) draw_page(q);
  return true;
}

}  // namespace

void show_help(Quorvel& q, std::string_view topic) {
  SavedRegion screen = save_region(q, 0, 0, 24, 79, 0);
  if (!screen) {
    show_message(q, msg::kNoMemory, 0);
    return;
  }
  clear_screen(q);
  draw_double_box(q, 0, 0, kFrameBottom, 79, attr_frame(q));
  show_prompt(q, msg::kHelpPrompt);
  bool showing = load_topic(q, topic);
  while (showing) {
    const uint16_t k = read_key(q);
    if (k == key::kEsc) break;
    showing = page(q, k);
  }
  release_topic(q.help);
  restore_region(q, 0, 0, 24, 79, 0, std::move(screen));
}

void show_menu_help(Quorvel& q, int entry) {
  std::string_view topic;
  if (entry >= 0 && entry < kHelpTopicCount) {
    const HelpTopicName& name = q.help.topics[static_cast<std::size_t>(entry)];
    topic = std::string_view(name.data(), strnlen(name.data(), name.size()));
  }
  show_help(q, topic);
}

}  // namespace qv
