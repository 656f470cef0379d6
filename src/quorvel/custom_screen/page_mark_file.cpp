#include "quorvel/custom_screen/page_mark_file.h"

#include <array>
#include <vector>

#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr std::size_t kRecordSize = 11;
using PageMarkRecord = std::array<uint8_t, kRecordSize>;

void put_word(PageMarkRecord& r, std::size_t at, int value) {
  r[at] = static_cast<uint8_t>(value & 0xFF);
  r[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Key 0 is the page number high byte first (and the zero byte after it), so
// the pages read back in page order.
PageMarkRecord page_record(const PageMark& mark, int page) {
  PageMarkRecord r{};
  put_word(r, 0, mark.top_row);
  put_word(r, 2, mark.left_col);
  put_word(r, 4, mark.first_entry);
  put_word(r, 6, page);
  r[8] = static_cast<uint8_t>((page >> 8) & 0xFF);
  r[9] = static_cast<uint8_t>(page & 0xFF);
  r[10] = 0;
  return r;
}

int stored_page_count(const EntryState& e) {
  int count = 0;
  while (count < e.page_count && count < kMaxPageMarks &&
         e.page_table[static_cast<std::size_t>(count)].top_row != -1) {
    ++count;
  }
  return count;
}

int16_t insert_pages(Quorvel& q, const std::string& path, int pages) {
  PageMarkRecord record{};
  int16_t st = db_open(q, path, record, -1);
  for (int page = 0; st == 0 && page < pages; ++page) {
    record = page_record(q.entry.page_table[static_cast<std::size_t>(page)], page);
    st = db_insert(q, path);
  }
  db_close(q, path);
  return st;
}

}  // namespace

bool save_page_marks(Quorvel& q) {
  const std::string& path = q.index.pagemark_path;
  db_close(q, path);
  db_remove(q, path);
  const int pages = stored_page_count(q.entry);
  if (pages == 0) return true;

  std::vector<uint8_t> spec = file_specification(
      kRecordSize, 2048, {{9, 3, key_flags::kDuplicates | key_flags::kModifiable}});
  int16_t st = db_create(q, path, spec);
  if (st == 0) st = insert_pages(q, path, pages);
  if (st != 0) {
    show_message(q, msg::kPageMarksCreateFailed, st);
    return false;
  }
  return true;
}

}  // namespace qv
