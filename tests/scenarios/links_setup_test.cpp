// Setting up link, pull and duplicate blanks from the blank definition
// editor: the selection lists as a clerk sees and drives them, what the blank
// being defined takes over, and what must stay as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "quorvel/links/link_setup.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"
#include "tools/qvform/form_text.h"

namespace {

using records::make_blank_id;

// The form a link leads to: two key blanks among others.
constexpr const char* kCustomerForm =
    "form CUSTOMER\n"
    "blank 1 10 10 \"Number\" L Y Y E\n"
    "blank 2 10 12 \"Name\" L Y Y E\n"
    "blank 3 10 20 \"Street\" L Y N E\n"
    "blank 4 10 16 \"City\" R Y N E\n";

constexpr const char* kNoKeysForm =
    "form NOKEYS\n"
    "blank 1 1 10 \"Remark\" L Y N E\n";

// The form being designed as its last save left it on disk: one key blank.
constexpr const char* kOrderOnDisk =
    "form ORDER\n"
    "blank 1 10 8 \"Order\" L Y Y E\n";

// The same form in the table being edited: the key renamed, a second key
// blank added since, a link to CUSTOMER, the blank being defined on row 5
// and a note after it on the same row.
constexpr const char* kOrderEdited =
    "form ORDER\n"
    "blank 1 10 8 \"Order No\" L Y Y E\n"
    "blank 1 30 6 \"Customer No\" L Y Y E\n"
    "blank 3 10 12 \"Customer\" L Y N L CUSTOMER 2,10\n"
    "blank 5 10 1 \"\" L Y N E\n"
    "blank 5 40 5 \"Note\" L Y N E\n";

constexpr int kDefinedRow = 5, kDefinedCol = 10;

// Whether a slot of the open-file table still carries `name`.
bool holds_slot(const qv::Quorvel& q, const std::string& name) {
  for (const qv::FileSlot& slot : q.files.slots) {
    if (!slot.free() && std::string(slot.name.data()) == name) return true;
  }
  return false;
}

bool shows(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

class LinkSetUp : public ::testing::Test {
 protected:
  harness::Session s;
  qv::Quorvel& q() { return s.program(); }

  void SetUp() override {
    for (const char* form : {kCustomerForm, kNoKeysForm, kOrderOnDisk}) scenario_forms::add_form(s, form);
    q().shell.form_index_path = q().shell.data_dir + "FORM.FEX";
  }

  // As start-up leaves the catalog: FORM.FEX open on the index record buffer.
  void open_catalog() {
    ASSERT_TRUE(s.call([&] {
      ASSERT_EQ(qv::open_form_index(q()), 0);
      qv::apply_update_file(q());
    }));
    q().shell.index_state = 2;
  }

  // `text` is the form being designed, its catalog record in the index
  // buffer; the layout editor's cursor stands on the blank at (row, col),
  // which the editor has just given `origin`.
  void design(const std::string& text, uint8_t origin, int row = kDefinedRow, int col = kDefinedCol) {
    std::vector<formtext::TextError> errors;
    formtext::FormDescription d = formtext::parse_form_text(text, errors);
    ASSERT_TRUE(errors.empty()) << errors[0].to_string();
    if (q().shell.index_state != 0) {
      ASSERT_EQ(qv::read_form(q(), d.form.name()), 0);
    }
    qv::clear_table(q().blanks);
    qv::load_blanks(q().blanks, d.blanks);
    std::memset(q().index.current_form.data(), 0, q().index.current_form.size());
    const std::string name = d.form.name();
    std::memcpy(q().index.current_form.data(), name.data(), name.size());

    qv::DesignerState& ds = q().designer;
    ds.cursor_row = static_cast<int16_t>(row);
    ds.cursor_col = static_cast<int16_t>(col);
    ds.current_blank = static_cast<int16_t>(at(row, col));
    ASSERT_GE(ds.current_blank, 0);
    const int count = qv::used_blank_count(q().blanks);
    ds.next_blank = static_cast<int16_t>(ds.current_blank + 1 < count ? ds.current_blank + 1 : -1);
    ds.prev_blank = static_cast<int16_t>(ds.current_blank - 1);
    ds.definition_copied = false;
    defined().set_origin(origin);
    before = q().blanks;
  }

  int at(int row, int col) {
    for (int i : qv::used_blank_positions(q().blanks)) {
      if (q().blanks[i].row() == row && q().blanks[i].column() == col) return i;
    }
    return -1;
  }
  records::BlankRecord& defined() { return q().blanks[q().designer.current_blank]; }
  records::BlankRecord& blank_at(int row, int col) { return q().blanks[at(row, col)]; }

  // Runs a set-up with the keys given; false when it was still waiting.
  bool run(bool (*setup)(qv::Quorvel&), std::string_view keys, bool& result) {
    if (!keys.empty()) s.keys(keys);
    return s.call([&] { result = setup(q()); });
  }

  // The inner cells of a list row from column 1 to `right`.
  std::string list_row(const platform::Display& d, int r, int right) {
    std::string out;
    for (int c = 1; c <= right; ++c) out += static_cast<char>(d.ch(r, c));
    return out;
  }
  void shoot(platform::Display& into) {
    s.then([&into, this] { into = s.machine().display; });
  }

  void expect_table_unchanged() {
    for (int i = 0; i < qv::kBlankSlots; ++i) ASSERT_EQ(q().blanks[i].bytes, before[i].bytes) << "slot " << i;
    EXPECT_FALSE(q().designer.definition_copied);
  }

  qv::BlankTable before;
};

// Row r of a list from column 3 holds `item`.
void expect_item(const platform::Display& d, int r, const std::string& item) {
  std::string cells;
  for (int c = 3; c < 3 + static_cast<int>(item.size()) + 1; ++c) cells += static_cast<char>(d.ch(r, c));
  EXPECT_EQ(cells, item + " ") << "row " << r;
}

TEST_F(LinkSetUp, ChoosesTheFormThenItsKeyBlankAndTakesItsDefinition) {
  open_catalog();
  design(kOrderEdited, 'L');
  const records::FormIndexRecord order_record = q().index.record;
  platform::Display forms, keys;
  shoot(forms);
  s.keys("Enter");  // CUSTOMER, the first form
  shoot(keys);
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_link, "Down Enter", ok));  // Name, the second key blank
  ASSERT_TRUE(ok);

  EXPECT_TRUE(shows(forms.row_text(11), " Link Form Selection "));
  expect_item(forms, 12, "CUSTOMER");
  expect_item(forms, 13, "NOKEYS");
  expect_item(forms, 14, "ORDER");
  EXPECT_TRUE(shows(forms.row_text(24), qv::message_text(qv::msg::kSelectLinkForm)));
  EXPECT_TRUE(shows(keys.row_text(11), " Link Blank Selection "));
  expect_item(keys, 12, "Number");
  expect_item(keys, 13, "Name");
  EXPECT_EQ(list_row(keys, 14, 46), std::string(46, ' '));  // Street and City are no keys
  EXPECT_TRUE(shows(keys.row_text(24), qv::message_text(qv::msg::kSelectLinkBlank)));

  const records::BlankRecord& b = defined();
  EXPECT_EQ(b.linked_form(), "CUSTOMER");
  EXPECT_EQ(b.source_ref(), make_blank_id(2, 10));
  EXPECT_EQ(b.target_ref(), records::BlankId{});
  EXPECT_EQ(b.name(), "Name");
  EXPECT_EQ(b.type(), 'L');
  EXPECT_EQ(b.length(), 12);
  EXPECT_EQ(b.origin(), 'L');
  EXPECT_EQ(b.row(), kDefinedRow);
  EXPECT_EQ(b.column(), kDefinedCol);
  EXPECT_TRUE(q().designer.definition_copied);

  // The catalog is open again on its usual buffer, which still holds the
  // form being designed.
  EXPECT_EQ(q().shell.index_state, 2);
  EXPECT_EQ(q().index.record.bytes, order_record.bytes);
  ASSERT_EQ(qv::read_form(q(), "NOKEYS"), 0);
  EXPECT_EQ(q().index.record.name(), "NOKEYS");
  EXPECT_EQ(qv::read_form(q(), "ORDER"), 0);
  EXPECT_EQ(s.front_end().bells, 0);
}

// The layout on disk is the last save's: a link to the form being designed
// offers the key blanks of the table being edited, which are what the link
// will be resolved against.
TEST_F(LinkSetUp, ALinkToTheFormBeingDesignedListsTheKeyBlanksBeingEdited) {
  open_catalog();
  design(kOrderEdited, 'L');
  platform::Display keys;
  s.keys("Down Down Enter");  // ORDER
  shoot(keys);
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_link, "Down Enter", ok));
  ASSERT_TRUE(ok);
  expect_item(keys, 12, "Order No");
  expect_item(keys, 13, "Customer No");
  EXPECT_EQ(defined().linked_form(), "ORDER");
  EXPECT_EQ(defined().source_ref(), make_blank_id(1, 30));
  EXPECT_EQ(defined().name(), "Customer No");
  EXPECT_EQ(defined().length(), 6);
}

// A blank that was a pull before keeps none of its pull references as a link.
TEST_F(LinkSetUp, TheReferencesOfAnEarlierOriginGo) {
  open_catalog();
  design(kOrderEdited, 'L');
  defined().set_source_ref(make_blank_id(3, 10));
  defined().set_target_ref(make_blank_id(4, 10));
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_link, "Enter Enter", ok));
  ASSERT_TRUE(ok);
  EXPECT_EQ(defined().source_ref(), make_blank_id(1, 10));
  EXPECT_EQ(defined().target_ref(), records::BlankId{});
  EXPECT_EQ(defined().linked_form(), "CUSTOMER");
}

struct LinkRefusal {
  std::string name;
  std::string keys;
};

class LinkSetUpRefused : public LinkSetUp, public ::testing::WithParamInterface<LinkRefusal> {};

// Nothing chosen leaves every blank as it was and the catalog open on its
// usual buffer, which still holds the form being designed.
TEST_P(LinkSetUpRefused, LeavesTheTableAndTheCatalogAsTheyWere) {
  open_catalog();
  design(kOrderEdited, 'L');
  const records::FormIndexRecord order_record = q().index.record;
  bool ok = true;
  ASSERT_TRUE(run(qv::setup_link, GetParam().keys, ok));
  EXPECT_FALSE(ok);
  expect_table_unchanged();
  EXPECT_EQ(s.row(24), std::string(80, ' '));
  EXPECT_EQ(q().shell.index_state, 2);
  EXPECT_EQ(q().index.record.bytes, order_record.bytes);
  EXPECT_EQ(qv::read_form(q(), "CUSTOMER"), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkSetUpRefused,
                         ::testing::Values(LinkRefusal{"EscOnTheFormList", "Esc"},
                                           LinkRefusal{"EscOnTheFormListAfterScrolling", "Down Down Up Up Esc"},
                                           LinkRefusal{"EscOnTheKeyBlankList", "Enter Esc"},
                                           // NOKEYS has no key blanks: an empty list and no message.
                                           LinkRefusal{"FormWithoutKeyBlanks", "Down Enter"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(LinkSetUp, AKeyBlankLongerThanTheRoomBeforeTheNextBlankIsRefused) {
  open_catalog();
  // The note starts 11 columns after the cursor: Name (12) does not fit, Number (10) does.
  design(std::string(kOrderEdited).replace(std::string(kOrderEdited).find("5 40 5"), 6, "5 21 5"), 'L');
  std::string bottom_line;
  s.keys("Enter Down Enter");
  s.then([&] { bottom_line = s.row(24); });
  bool ok = true;
  ASSERT_TRUE(run(qv::setup_link, "Enter", ok));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(shows(bottom_line, qv::message_text(qv::msg::kBlankTooLong))) << bottom_line;
  EXPECT_EQ(s.front_end().bells, 1);
  expect_table_unchanged();

  s.keys("Enter Enter");
  ASSERT_TRUE(run(qv::setup_link, "", ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(defined().name(), "Number");
}

// A form in the catalog whose layout database is gone offers nothing.
TEST_F(LinkSetUp, AFormWithoutItsLayoutDatabaseOffersNoBlanks) {
  scenario_forms::add_form(s, "form GONE\nblank 1 1 5 \"Key\" L Y Y E\n");
  open_catalog();
  for (const auto& f : std::filesystem::directory_iterator(s.dir())) {
    if (f.path().filename().string().rfind("GONE.FEL", 0) == 0) std::filesystem::remove(f.path());
  }
  design(kOrderEdited, 'L');
  bool ok = true;
  ASSERT_TRUE(run(qv::setup_link, "Down Enter", ok));  // GONE, after CUSTOMER
  EXPECT_FALSE(ok);
  EXPECT_FALSE(shows(s.row(24), qv::message_text(qv::msg::kLayoutOpenFailed)));
  expect_table_unchanged();
  EXPECT_FALSE(holds_slot(q(), "GONE.FEL"));  // the failed open gives its slot back
}

// A catalog that was not open is read and closed again; a missing one is no
// error to report, only nothing to choose.
TEST_F(LinkSetUp, ACatalogThatWasNotOpenIsClosedAgain) {
  open_catalog();
  qv::db_close(q(), q().shell.form_index_path);
  q().shell.index_state = 0;
  design(kOrderEdited, 'L');
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_link, "Enter Enter", ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(defined().linked_form(), "CUSTOMER");
  EXPECT_EQ(q().shell.index_state, 0);
  EXPECT_EQ(qv::db_stat(q(), q().shell.form_index_path), platform::recman_status::kFileNotOpen);
}

TEST(LinkSetUpWithoutCatalog, AMissingCatalogOffersNoFormsAndShowsNothing) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  q.shell.form_index_path = "FORM.FEX";
  q.shell.index_state = 0;
  qv::load_blanks(q.blanks, std::vector<records::BlankRecord>(1));
  q.blanks[0].set_length(5);
  q.designer.current_blank = 0;
  const std::string bottom_line = s.row(24);
  bool ok = true;
  ASSERT_TRUE(s.call([&] { ok = qv::setup_link(q); }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(q.shell.index_state, 0);
  EXPECT_EQ(s.row(24), bottom_line);
  EXPECT_FALSE(holds_slot(q, "FORM.FEX"));  // the failed open gives its slot back
}

// ----- pulls

TEST_F(LinkSetUp, APullChoosesTheLinkThenABlankOfTheLinkedForm) {
  open_catalog();
  design(kOrderEdited, 'P');
  platform::Display links, blanks;
  shoot(links);
  s.keys("Enter");  // the one link blank
  shoot(blanks);
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_pull, "Down Down Enter", ok));  // Street
  ASSERT_TRUE(ok);

  EXPECT_TRUE(shows(links.row_text(11), " Link DataBase Selection "));
  expect_item(links, 12, "CUSTOMER: Customer");
  EXPECT_EQ(list_row(links, 13, 46), std::string(46, ' '));
  EXPECT_TRUE(shows(links.row_text(24), qv::message_text(qv::msg::kSelectLinkDatabase)));
  EXPECT_TRUE(shows(blanks.row_text(11), " Pull Blank Selection "));
  expect_item(blanks, 12, "E: Number");
  expect_item(blanks, 13, "E: Name");
  expect_item(blanks, 14, "E: Street");
  expect_item(blanks, 15, "E: City");
  EXPECT_TRUE(shows(blanks.row_text(24), qv::message_text(qv::msg::kSelectOriginBlank)));

  const records::BlankRecord& b = defined();
  EXPECT_EQ(b.source_ref(), make_blank_id(3, 10));
  EXPECT_EQ(b.target_ref(), make_blank_id(3, 10));
  EXPECT_EQ(b.linked_form(), "");
  EXPECT_EQ(b.name(), "Street");
  EXPECT_EQ(b.length(), 20);
  EXPECT_EQ(blank_at(3, 10).ref_flag(), 'R');
  EXPECT_TRUE(q().designer.definition_copied);
}

// A pull through a link to the form being designed offers the blanks being
// edited, as the link set-up does.
TEST_F(LinkSetUp, APullThroughALinkToTheFormBeingDesignedListsTheBlanksBeingEdited) {
  open_catalog();
  design(std::string(kOrderEdited) + "blank 7 10 8 \"Reorder\" L Y N L ORDER 1,10\n", 'P');
  platform::Display blanks;
  s.keys("Down Enter");  // Reorder, the second link blank
  shoot(blanks);
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_pull, "Down Enter", ok));
  ASSERT_TRUE(ok);
  expect_item(blanks, 12, "E: Order No");
  expect_item(blanks, 13, "E: Customer No");
  expect_item(blanks, 14, "L: Customer");
  EXPECT_EQ(defined().source_ref(), make_blank_id(7, 10));
  EXPECT_EQ(defined().target_ref(), make_blank_id(1, 30));
  EXPECT_EQ(defined().name(), "Customer No");
}

TEST_F(LinkSetUp, APullOnAFormWithoutLinkBlanksEndsAtOnce) {
  open_catalog();
  design(
      "form ORDER\n"
      "blank 1 10 8 \"Order No\" L Y Y E\n"
      "blank 5 10 1 \"\" L Y N E\n",
      'P');
  const platform::Display screen = s.machine().display;
  bool ok = true;
  ASSERT_TRUE(run(qv::setup_pull, "", ok));
  EXPECT_FALSE(ok);
  expect_table_unchanged();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.machine().display.row_text(r), screen.row_text(r)) << r;
}

// The longest link item, an 8-letter form and a 40-letter name, is wider
// than the list: it is cut at the frame, and the screen beside the list is
// as it was when the list closes.
TEST_F(LinkSetUp, ALongLinkItemStaysInsideItsList) {
  open_catalog();
  const std::string long_name(40, 'W');
  design(std::string(kOrderEdited) + "blank 7 10 8 \"" + long_name + "\" L Y N L CUSTOMER 2,10\n", 'P');
  for (int r = 0; r < 24; ++r) qv::put_text(q(), r, 0, 0x1E, std::string(80, static_cast<char>('a' + r % 26)));
  const platform::Display screen = s.machine().display;
  platform::Display open_list;
  s.keys("Down");
  shoot(open_list);
  bool ok = true;
  ASSERT_TRUE(run(qv::setup_pull, "Esc", ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(open_list.ch(13, 47), 0xBA);  // the frame
  for (int c = 48; c < 80; ++c) EXPECT_EQ(open_list.ch(13, c), screen.ch(13, c)) << c;
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.machine().display.row_text(r), screen.row_text(r)) << r;
}

// ----- duplicates

TEST_F(LinkSetUp, ADuplicateListsEveryOtherBlankOfTheForm) {
  open_catalog();
  design(kOrderEdited, 'D');
  platform::Display list;
  shoot(list);
  bool ok = false;
  ASSERT_TRUE(run(qv::setup_duplicate, "Down Enter", ok));  // Customer No
  ASSERT_TRUE(ok);
  EXPECT_TRUE(shows(list.row_text(11), " Dupe Blank Selection "));
  expect_item(list, 12, "E: Order No");
  expect_item(list, 13, "E: Customer No");
  expect_item(list, 14, "L: Customer");
  expect_item(list, 15, "E: Note");  // not the blank being defined
  EXPECT_EQ(list_row(list, 16, 60), std::string(60, ' '));
  EXPECT_TRUE(shows(list.row_text(24), qv::message_text(qv::msg::kSelectOriginBlank)));

  EXPECT_EQ(defined().target_ref(), make_blank_id(1, 30));
  EXPECT_EQ(defined().source_ref(), records::BlankId{});
  EXPECT_EQ(defined().name(), "Customer No");
  EXPECT_EQ(defined().length(), 6);
  EXPECT_EQ(blank_at(1, 30).ref_flag(), 'R');
  EXPECT_TRUE(q().designer.definition_copied);
}

TEST_F(LinkSetUp, ADuplicateOnAFormOfOneBlankHasNothingToChoose) {
  design("form ORDER\nblank 5 10 1 \"\" L Y N E\n", 'D');
  bool ok = true;
  ASSERT_TRUE(run(qv::setup_duplicate, "", ok));
  EXPECT_FALSE(ok);
  expect_table_unchanged();
}

// The fit of the chosen blank at the cursor: never into the next blank on
// the cursor row, never past column 999.
struct FitCase {
  std::string name;
  int column;       // of the blank being defined, on row 5
  int next_column;  // of a 5-long blank after it on row 5; 0 for none
  int length;       // of the chosen source blank
  bool fits;
};

class DuplicateFit : public LinkSetUp, public ::testing::WithParamInterface<FitCase> {};

TEST_P(DuplicateFit, FitsOrIsRefusedWithMessage34AndABeep) {
  const FitCase& c = GetParam();
  std::string text = "form ORDER\nblank 5 " + std::to_string(c.column) + " 1 \"\" L Y N E\n";
  if (c.next_column != 0) text += "blank 5 " + std::to_string(c.next_column) + " 5 \"Note\" L Y N E\n";
  text += "blank 9 1 " + std::to_string(c.length) + " \"Source\" L Y N E\n";
  design(text, 'D', 5, c.column);
  std::string bottom_line;
  s.keys(c.next_column != 0 ? "Down Enter" : "Enter");
  if (!c.fits) s.then([&] { bottom_line = s.row(24); }).keys("Enter");
  bool ok = !c.fits;
  ASSERT_TRUE(run(qv::setup_duplicate, "", ok));
  EXPECT_EQ(ok, c.fits);
  if (c.fits) {
    EXPECT_EQ(defined().length(), c.length);
    EXPECT_EQ(defined().target_ref(), make_blank_id(9, 1));
    EXPECT_EQ(s.front_end().bells, 0);
  } else {
    EXPECT_TRUE(shows(bottom_line, qv::message_text(qv::msg::kBlankTooLong))) << bottom_line;
    EXPECT_EQ(s.front_end().bells, 1);
    expect_table_unchanged();
  }
}

INSTANTIATE_TEST_SUITE_P(Links, DuplicateFit,
                         ::testing::Values(FitCase{"EndsWhereTheNextBlankStarts", 10, 40, 30, true},
                                           FitCase{"RunsOneIntoTheNextBlank", 10, 40, 31, false},
                                           FitCase{"NextBlankOnALaterRowSetsNoLimit", 10, 0, 31, true},
                                           FitCase{"EndsAtColumn999", 990, 0, 10, true},
                                           FitCase{"RunsPastColumn999", 990, 0, 11, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
