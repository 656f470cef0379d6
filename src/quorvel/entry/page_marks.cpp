// The page marks of the custom entry screen, read from the form's .FEP file.
#include <array>
#include <span>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "records/page_mark_record.h"

namespace qv {

namespace {

// A page must show a window inside the screen and start no earlier than the
// page before it; any other mark would show cells outside the screen or send
// the paging backwards.
bool usable_mark(const PageMark& mark, const PageMark* previous) {
  if (mark.top_row < 0 || mark.top_row > kCustomMaxTop) return false;
  if (mark.left_col < 0 || mark.left_col > kCustomMaxLeft) return false;
  if (mark.first_entry < 0) return false;
  return previous == nullptr || mark.first_entry >= previous->first_entry;
}

}  // namespace

void load_page_marks(Quorvel& q) {
  EntryState& e = q.entry;
  e.page_count = 0;
  e.current_page = 0;
  e.page_table.fill(PageMark{});

  // One record buffer per page mark: each read lands in the next one.
  std::array<records::PageMarkRecord, kMaxPageMarks> stored{};
  auto record = [&](int i) { return std::span<uint8_t>(stored[static_cast<std::size_t>(i)].bytes); };
  const std::string& path = q.index.pagemark_path;
  int16_t st = db_open(q, path, record(0), -1);
  if (st == 0) st = db_get_first(q, path, 0);
  int count = 0;
  while (st == 0) {
    ++count;
    if (count == kMaxPageMarks) break;
    st = db_get_next(q, path, record(count));
  }
  db_close(q, path);

  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const records::PageMarkRecord& r = stored[static_cast<std::size_t>(i)];
    const PageMark mark{r.top_row(), r.left_col(), r.first_entry()};
    const PageMark* previous = kept == 0 ? nullptr : &e.page_table[static_cast<std::size_t>(kept - 1)];
    if (usable_mark(mark, previous)) e.page_table[static_cast<std::size_t>(kept++)] = mark;
  }
  e.page_table[static_cast<std::size_t>(kept)] = PageMark{};
  e.page_count = static_cast<int16_t>(kept);
}

}  // namespace qv
