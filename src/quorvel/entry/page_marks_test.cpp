// Reading the page marks of a form's .FEP file into the page table.
#include <gtest/gtest.h>

#include <array>

#include "quorvel/entry/entry.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "tests/harness/harness.h"

namespace {

// The tests store page marks with write_marks, or leave the file uncreated, then run
// load_page_marks on the path set in pagemark_path. They check page_count, the marks kept and the
// entry after the last one, whose top_row of -1 ends the table.
constexpr const char* kFile = "FORM1.FEP";

// Writes page marks {top, left, first entry} numbered in the order given.
void write_marks(qv::Quorvel& q, const std::vector<std::array<int, 3>>& marks, const std::vector<int>& numbers) {
  // The key covers the last 3 of the 11 bytes: position 9 counts from 1, so it is rec[8] to
  // rec[10] below.
  std::vector<uint8_t> spec = qv::file_specification(
      11, 2048, {{9, 3, qv::key_flags::kDuplicates | qv::key_flags::kModifiable}});
  ASSERT_EQ(qv::db_create(q, kFile, spec), 0);
  std::array<uint8_t, 11> rec{};
  // The open binds rec as the record buffer. Each db_insert below stores whatever rec then holds,
  // so it is refilled in place.
  ASSERT_EQ(qv::db_open(q, kFile, rec, -1), 0);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const int page = numbers[i];
    const int words[] = {marks[i][0], marks[i][1], marks[i][2], page};
    // Words go low byte first; a top row of -1 becomes FF FF and reads back as -1.
    for (int w = 0; w < 4; ++w) {
      rec[static_cast<std::size_t>(2 * w)] = static_cast<uint8_t>(words[w] & 0xFF);
      rec[static_cast<std::size_t>(2 * w + 1)] = static_cast<uint8_t>(words[w] >> 8);
    }
    // The key repeats the page number high byte first, so comparing byte by byte follows page
    // order: 1 gives 00 01 and 256 gives 01 00.
    rec[8] = static_cast<uint8_t>(page >> 8);
    rec[9] = static_cast<uint8_t>(page & 0xFF);
    rec[10] = 0;
    ASSERT_EQ(qv::db_insert(q, kFile), 0);
  }
  qv::db_close(q, kFile);
}

TEST(LoadPageMarks, PagesComeBackInPageOrderAndTheFileIsClosed) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  q.index.pagemark_path = kFile;
  // Page 1 is inserted before page 0, so insertion order would fail the checks below.
  s.call([&] { write_marks(q, {{21, 0, 5}, {0, 0, 1}}, {1, 0}); });
  qv::load_page_marks(q);
  ASSERT_EQ(q.entry.page_count, 2);
  EXPECT_EQ(q.entry.page_table[0].top_row, 0);
  EXPECT_EQ(q.entry.page_table[0].first_entry, 1);
  EXPECT_EQ(q.entry.page_table[1].top_row, 21);
  EXPECT_EQ(q.entry.page_table[1].first_entry, 5);
  EXPECT_EQ(q.entry.page_table[2].top_row, -1);
  EXPECT_EQ(qv::db_get_first(q, kFile, 0), 3);  // not open any more
}

TEST(LoadPageMarks, AtMost99AreRead) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  q.index.pagemark_path = kFile;
  std::vector<std::array<int, 3>> marks;
  std::vector<int> numbers;
  // Rows 0 to 100 all lie within the screen, so only the limit of 99 can drop marks.
  for (int i = 0; i < 101; ++i) {
    marks.push_back({i, 0, i + 1});
    numbers.push_back(i);
  }
  s.call([&] { write_marks(q, marks, numbers); });
  qv::load_page_marks(q);
  EXPECT_EQ(q.entry.page_count, 99);
  EXPECT_EQ(q.entry.page_table[98].top_row, 98);
  EXPECT_EQ(q.entry.page_table[99].top_row, -1);
}

TEST(LoadPageMarks, AFormWithoutPageMarksHasNone) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  q.index.pagemark_path = kFile;
  // A stale count shows that the loader resets it even when the file cannot be opened.
  q.entry.page_count = 3;
  qv::load_page_marks(q);
  EXPECT_EQ(q.entry.page_count, 0);
  EXPECT_EQ(q.entry.page_table[0].top_row, -1);
}

}  // namespace

namespace {

// Marks whose window would reach outside the 200 x 136 screen, or that page
// backwards, are dropped; the others keep their order.
TEST(LoadPageMarks, MarksOutsideTheScreenOrPagingBackAreDropped) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  q.index.pagemark_path = kFile;
  s.call([&] {
    // Column 57 is one too far, since 56 + 80 = 136. First entry 2 is dropped because it follows
    // 6; 9 is then compared with 6, the last mark kept.
    write_marks(q, {{0, 0, 1}, {180, 0, 3}, {21, 57, 4}, {-1, 0, 5}, {21, 56, 6}, {42, 0, 2}, {160, 10, 9}},
                {0, 1, 2, 3, 4, 5, 6});
  });
  qv::load_page_marks(q);
  ASSERT_EQ(q.entry.page_count, 3);
  EXPECT_EQ(q.entry.page_table[0].first_entry, 1);
  EXPECT_EQ(q.entry.page_table[1].left_col, 56);
  EXPECT_EQ(q.entry.page_table[1].first_entry, 6);
  EXPECT_EQ(q.entry.page_table[2].top_row, 160);
  EXPECT_EQ(q.entry.page_table[3].top_row, -1);
}

}  // namespace
