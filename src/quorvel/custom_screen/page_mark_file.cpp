/*
 * Rebuilds a form's page-mark database from the page table in q.entry. The old file is closed and
 * removed first, then a new one is created and filled in table order. A nonzero database status
 * ends the work early and travels back to save_page_marks, which shows it.
 */
#include "quorvel/custom_screen/page_mark_file.h"

#include <vector>

#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "records/page_mark_record.h"

namespace qv {

namespace {

// Counting ends at the first row whose top_row is -1, so a filled row behind such a gap is not
// stored.
int stored_page_count(const EntryState& e) {
  int count = 0;
  while (count < e.page_count && count < kMaxPageMarks &&
         e.page_table[static_cast<std::size_t>(count)].top_row != -1) {
    ++count;
  }
  return count;
}

int16_t insert_pages(Quorvel& q, const std::string& path, int pages) {
  records::PageMarkRecord record;
  int16_t st = db_open(q, path, record.bytes, -1);
  for (int page = 0; st == 0 && page < pages; ++page) {
    const PageMark& mark = q.entry.page_table[static_cast<std::size_t>(page)];
    // db_insert is given no record: it works from the buffer handed to db_open, so each page is
    // assigned into that same variable.
    record = records::PageMarkRecord::make(mark.top_row, mark.left_col, mark.first_entry, page);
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

  using records::PageMarkRecord;
  std::vector<uint8_t> spec =
      file_specification(PageMarkRecord::kSize, PageMarkRecord::kPageSize,
                         {{PageMarkRecord::kKeyPosition, PageMarkRecord::kKeyLength,
                           key_flags::kDuplicates | key_flags::kModifiable}});
  int16_t st = db_create(q, path, spec);
  if (st == 0) st = insert_pages(q, path, pages);
  if (st != 0) {
    show_message(q, msg::kPageMarksCreateFailed, st);
    return false;
  }
  return true;
}

}  // namespace qv
