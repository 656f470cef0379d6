// The page marks of the custom entry screen, read from the form's .FEP file.
#include <array>
#include <span>

#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"

namespace qv {

namespace {

constexpr std::size_t kPageMarkRecordSize = 11;

int16_t word_at(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void load_page_marks(Quorvel& q) {
  EntryState& e = q.entry;
  e.page_count = 0;
  e.current_page = 0;
  e.page_table.fill(PageMark{});

  // One record buffer per page mark: each read lands in the next one.
  std::array<uint8_t, kPageMarkRecordSize * kMaxPageMarks> records{};
  auto record = [&](int i) {
    return std::span<uint8_t>(records.data() + kPageMarkRecordSize * static_cast<std::size_t>(i), kPageMarkRecordSize);
  };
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

  for (int i = 0; i < count; ++i) {
    const uint8_t* r = record(i).data();
    PageMark& mark = e.page_table[static_cast<std::size_t>(i)];
    mark.top_row = word_at(r);
    mark.left_col = word_at(r + 2);
    mark.first_entry = word_at(r + 4);
  }
  e.page_table[static_cast<std::size_t>(count)] = PageMark{};
  e.page_count = static_cast<int16_t>(count);
}

}  // namespace qv
