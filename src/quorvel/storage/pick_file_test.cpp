// Pick lists over a record-manager file: paging through a long file, records
// the list leaves out, the chosen record in the caller's buffer, and a file
// that fails while the list is open.
#include "quorvel/storage/pick_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "quorvel/storage/storage_test_fixtures.h"
#include "quorvel/ui/pick.h"
#include "quorvel/ui/screen.h"
#include "quorvel/ui/ui_test_fixtures.h"

namespace qv {
namespace {

using records::FormIndexRecord;
using storage_test::form_index_spec;
using storage_test::make_form;
using storage_test::write_database;

// The geometry of the link form list: rows 12-16, columns 1-25.
constexpr int kTop = 12, kLeft = 1, kBottom = 16, kRight = 25;
const char kFile[] = "LIST.FEX";

// The leading zero makes text order equal number order: FORM02 sorts before FORM10.
std::string form_number(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "FORM%02d", i);
  return name;
}

// FORM01 ... FORMnn; the description "out" marks the records a filter leaves out.
void write_forms(Quorvel& q, int n, const std::function<bool(int)>& left_out = {}) {
  std::vector<FormIndexRecord> forms;
  // Inserted from the last, so key order and insertion order differ.
  for (int i = n; i >= 1; --i)
    forms.push_back(make_form(form_number(i), left_out && left_out(i) ? "out" : "in"));
  write_database(q, kFile, form_index_spec(), forms);
}

// The name starts the record; the limit of 9 stops the scan if no NUL follows it.
std::string name_of(std::span<const uint8_t> record) {
  return std::string(reinterpret_cast<const char*>(record.data()),
                     strnlen(reinterpret_cast<const char*>(record.data()), 9));
}

bool kept(std::span<const uint8_t> record) {
  return std::strcmp(reinterpret_cast<const char*>(record.data() + FormIndexRecord::kDescription), "out") !=
         0;
}

// One open list with everything it needs. The buffer is declared before the fetch routine because
// the routine is constructed with a view of its bytes. The list refers to that same routine
// through std::ref, so a FileList must stay where it was built while the list is in use.
struct FileList {
  // Without a filter, nullptr becomes an empty function, which admits every record.
  explicit FileList(harness::Session& session, bool filtered = false)
      : s(session),
        q(session.program()),
        fetch(q, kFile, 0, buffer.bytes, name_of, filtered ? FilePickFetch::RecordFilter(kept) : nullptr) {
    list.top = kTop;
    list.left = kLeft;
    list.bottom = kBottom;
    list.right = kRight;
    list.fetch = std::ref(fetch);
    list.title = " Link Form Selection ";
    list.prompt_no = 97;
    ui_test::use_program_attributes(q, list);
  }
  // Closes the file also when a test ends early; the returned status is ignored because the file
  // may already be closed or never have been opened.
  ~FileList() { db_close(q, kFile); }

  int16_t open() { return db_open(q, kFile, buffer.bytes, -1); }
  // Runs the list; false when it still waited for a key as the script ran out.
  bool run() {
    return s.call([&] { chosen = pick(q, list, status); });
  }
  // Inner row 0 is the top row of the list; six characters hold a whole FORMnn name.
  std::string shown(int inner_row) const { return s.row_bytes(kTop + inner_row).substr(kLeft + 2, 6); }
  int bar() const { return ui_test::bar_row(s, list); }

  harness::Session& s;
  Quorvel& q;
  FormIndexRecord buffer;
  FilePickFetch fetch;
  PickList list;
  std::optional<std::string> chosen;
  int16_t status = 0;
};

// After `keys`, `first_shown` stands in the top row and the bar on row `bar`, counted from 0;
// Enter then gives `chosen`. FORM36 on top with bar 4 means FORM40.
struct PageCase {
  const char* name;
  const char* keys;
  const char* first_shown;
  int bar;
  const char* chosen;
};

// Runs the same keys in two sessions. The first stops without Enter, so the list is still on the
// screen to be looked at; the second adds Enter to get the choice.
void check_pages(const PageCase& c, int forms, bool filtered, const std::function<bool(int)>& left_out = {}) {
  {
    harness::Session s;
    write_forms(s.program(), forms, left_out);
    FileList l(s, filtered);
    ASSERT_EQ(l.open(), 0);
    s.keys(c.keys);
    // False is the wanted result: the list is still waiting for a key.
    EXPECT_FALSE(l.run());
    EXPECT_EQ(l.shown(0), c.first_shown);
    EXPECT_EQ(l.bar(), c.bar);
  }
  harness::Session s;
  write_forms(s.program(), forms, left_out);
  FileList l(s, filtered);
  ASSERT_EQ(l.open(), 0);
  s.keys(c.keys).keys("Enter");
  ASSERT_TRUE(l.run());
  EXPECT_EQ(l.status, 0);
  EXPECT_EQ(l.chosen, c.chosen);
  // The caller's buffer holds the chosen record.
  EXPECT_EQ(l.buffer.name(), c.chosen);
}

class LongFileList : public testing::TestWithParam<PageCase> {};

TEST_P(LongFileList, PagesThroughFortyRecords) { check_pages(GetParam(), 40, false); }

// Five rows show at a time, and a page moves by four. Three PgDn go from FORM01 over 05 and 09 to
// 13. After Ctrl+PgDn, two PgUp go from FORM36 over 32 to 28, and Down puts the bar on FORM29.
const PageCase kLongCases[] = {
    {"CtrlPgDnShowsThePageThatTheLastRecordEnds", "Ctrl+PgDn", "FORM36", 0, "FORM36"},
    {"CtrlEndThenEndIsTheLastRecord", "Ctrl+End End", "FORM36", 4, "FORM40"},
    {"CtrlPgUpAfterCtrlPgDnIsTheFirstPage", "Ctrl+PgDn Ctrl+PgUp", "FORM01", 0, "FORM01"},
    {"CtrlHomeAfterScrolling", "End Down Down Down Ctrl+Home", "FORM01", 0, "FORM01"},
    {"UpAfterCtrlPgDnScrollsBackOne", "Ctrl+PgDn Up", "FORM35", 0, "FORM35"},
    {"DownAtTheLastRecordStays", "Ctrl+PgDn End Down Down", "FORM36", 4, "FORM40"},
    {"PgDnMovesByAPageLessOneRow", "PgDn PgDn PgDn", "FORM13", 0, "FORM13"},
    {"PgUpAfterCtrlPgDn", "Ctrl+PgDn PgUp PgUp Down", "FORM28", 1, "FORM29"},
    {"PgUpAfterPgDnIsTheFirstPageAgain", "PgDn PgDn PgUp PgUp", "FORM01", 0, "FORM01"},
    {"PgUpOnTheFirstPageStays", "Down PgUp", "FORM01", 0, "FORM01"},
};

INSTANTIATE_TEST_SUITE_P(Keys, LongFileList, testing::ValuesIn(kLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// FORM01 ... FORM12 where the first, the last and every even record are left
// out: the items are FORM03, 05, 07, 09 and 11, one full page.
bool left_out_of_twelve(int i) { return i == 1 || i == 12 || i % 2 == 0; }

class FilteredFileList : public testing::TestWithParam<PageCase> {};

TEST_P(FilteredFileList, SkipsTheRecordsLeftOutAndStaysOnTheEdgeItems) {
  check_pages(GetParam(), 12, true, left_out_of_twelve);
}

// Up on FORM03 reads FORM02 and FORM01, rejects both, meets the start and walks forward to FORM03
// again. Down on FORM11 does the same over FORM12, so the next Up finds FORM09. PgDn moves four
// items on, which leaves FORM11 alone on the page.
const PageCase kFilteredCases[] = {
    {"OpensOnTheFirstItemKept", "", "FORM03", 0, "FORM03"},
    {"DownSkipsWhatIsLeftOut", "Down", "FORM03", 1, "FORM05"},
    {"UpBeforeTheFirstItemStaysOnIt", "Up Up", "FORM03", 0, "FORM03"},
    {"DownAfterTheLastItemStaysOnIt", "End Down", "FORM03", 4, "FORM11"},
    {"UpAfterATriedDownFindsItsPlace", "End Down Up", "FORM03", 3, "FORM09"},
    {"CtrlEndSkipsBackToTheLastItemKept", "Ctrl+End", "FORM03", 0, "FORM03"},
    {"PgDnShowsTheLastItemAlone", "PgDn", "FORM11", 0, "FORM11"},
    {"PgUpAfterPgDn", "PgDn PgUp Down", "FORM03", 1, "FORM05"},
};

INSTANTIATE_TEST_SUITE_P(Keys, FilteredFileList, testing::ValuesIn(kFilteredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilePickList, EmptyFileAndFileWithNothingKeptAreEmptyLists) {
  for (bool filtered : {false, true}) {
    harness::Session s;
    // Unfiltered, the file has no records at all; filtered, it has three and each is marked "out".
    write_forms(s.program(), filtered ? 3 : 0, [](int) { return true; });
    FileList l(s, filtered);
    ASSERT_EQ(l.open(), 0);
    // No keys are scripted: a list without items must end by itself, here with status 998.
    ASSERT_TRUE(l.run());
    EXPECT_EQ(l.status, 998) << filtered;
    EXPECT_EQ(l.chosen, std::nullopt);
  }
}

TEST(FilePickList, FileThatFailsMidwayEndsTheListWithTheNegatedStatus) {
  harness::Session s;
  Quorvel& q = s.program();
  write_forms(q, 20);
  FileList l(s);
  ASSERT_EQ(l.open(), 0);
  // Fills seven full rows from the one above the list, rows 11 to 17, so that anything the list
  // fails to put back shows up as a difference.
  put_char_run(q, kTop - 1, 0, 0x4E, '*', 80 * 7);
  const platform::Display before = s.machine().display;
  // The file is closed under the list: the next read is refused with status 3.
  s.keys("End Down").then([&] { db_close(q, kFile); }).keys("Down Enter");
  ASSERT_TRUE(l.run());
  EXPECT_EQ(l.status, -3);
  EXPECT_EQ(l.chosen, std::nullopt);
  EXPECT_EQ(l.list.result_status, -3);
  // Every byte of the display must be as it was before the list opened, also when the list ends by
  // an error.
  for (int i = 0; i < platform::Display::kBytes; ++i)
    ASSERT_EQ(s.machine().display.memory[i], before.memory[i]) << "byte " << i;
}

TEST(FilePickList, FileNeverOpenedFailsAtOnce) {
  harness::Session s;
  FileList l(s);
  // open() is left out on purpose: the very first fetch is refused, and the list ends without a
  // key.
  ASSERT_TRUE(l.run());
  EXPECT_EQ(l.status, -3);
}

}  // namespace
}  // namespace qv
