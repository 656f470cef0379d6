// A form's files from its description: the calculation file, the checks of
// links against the linked form's layout, the round trip through export and
// the demo forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recman/record_manager.h"
#include "quorvel/calc/calc.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"
#include "tools/qvform/rec_file.h"

namespace formtext {
namespace {

using records::make_blank_key;

// The calculations stand in the reverse order of their targets, so the tests can see that the
// stored order does not come from the text. They are the last lines because one test cuts the text
// off at the first "calc ".
const std::string kOrder =
    "form ORDER\n"
    "blank 1 1 5 \"Quantity\" N Y N E\n"
    "blank 1 10 8 \"Price\" N Y N E\n"
    "blank 1 30 10 \"Amount\" N Y N C\n"
    "blank 2 30 10 \"Second\" N Y N E\n"
    "blank 4 30 10 \"Total\" N Y N C\n"
    "calc 4,30 \"R1+5\" R1 1,30 2,30 V\n"
    "calc 1,30 \"F1*F2\" precision 2 F1 1,1 F2 1,10\n";

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Passes the machine's file system, so that screen files are written, and also removed when a
// description has no screen.
BuildResult build(harness::Session& s, const std::string& text) {
  BuildOptions options;
  options.fs = &s.machine().fs();
  return build_form_text(s.machine().recman(), "", text, options);
}

// For descriptions that must build without a single message. The lists are printed on failure,
// since ok alone would not tell the cause.
void build_clean(harness::Session& s, const std::string& text) {
  const BuildResult r = build(s, text);
  EXPECT_TRUE(r.ok) << joined(r.errors);
  EXPECT_TRUE(r.warnings.empty()) << joined(r.warnings);
}

// The records in the order of the file's first key. def is the one read buffer, so each record is
// copied out before the next read.
std::vector<records::CalcDef> stored_calcs(harness::Session& s, const std::string& file) {
  std::vector<records::CalcDef> out;
  records::CalcDef def;
  RecFile fec(s.machine().recman(), file);
  EXPECT_EQ(fec.open(def.bytes), 0);
  for (int16_t st = fec.get_first(0); st == 0; st = fec.get_next()) out.push_back(def);
  return out;
}

TEST(CalcFile, HoldsEveryCalculationAsAStoredRecordUnderTheProgramsSpecification) {
  harness::Session s;
  build_clean(s, kOrder);

  std::array<uint8_t, 512> stat{};
  RecFile fec(s.machine().recman(), "ORDER.FEC");
  ASSERT_EQ(fec.open(stat), 0);
  ASSERT_EQ(fec.stat(), 0);
  EXPECT_EQ(platform::stat_record_count(stat), 2u);
  std::vector<uint8_t> spec = qv::calc_file_specification();
  // Only the listed offsets are compared, because the statistics also hold live figures, such as
  // the record count, that a specification does not.
  for (std::size_t at : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 11u, 16u, 17u, 18u, 19u, 20u, 21u}) {
    EXPECT_EQ(stat[at], spec[at]) << "byte " << at << " of the file specification";
  }
  // Closed here because stored_calcs opens the same file again.
  fec.close();

  // The expected records are put together field by field with the setters and not through
  // CalcDescription, so a mistake in its conversion cannot hide in both sides.
  records::CalcDef amount;
  amount.set_target(make_blank_key(1, 30));
  amount.set_precision('2');
  amount.set_formula("F1*F2");
  amount.set_variable(0, make_blank_key(1, 1));
  amount.set_variable(1, make_blank_key(1, 10));
  amount.set_calc_state(1);
  records::CalcDef total;
  total.set_target(make_blank_key(4, 30));
  total.set_formula("R1+5");
  total.set_range(0, {make_blank_key(1, 30), make_blank_key(2, 30), 'V'});
  total.set_calc_state(1);

  const std::vector<records::CalcDef> stored = stored_calcs(s, "ORDER.FEC");
  ASSERT_EQ(stored.size(), 2u);
  // The amount at 1,30 comes first although the text names 4,30 first.
  EXPECT_EQ(stored[0].target(), amount.target());
  EXPECT_EQ(stored[0].precision(), '2');
  EXPECT_EQ(stored[0].formula(), "F1*F2");
  EXPECT_EQ(stored[0].variable(1), make_blank_key(1, 10));
  EXPECT_EQ(stored[0].calc_state(), 1);
  // Comparing whole records also catches stray bytes in variable and range slots that the
  // calculation does not use.
  EXPECT_EQ(stored[0].bytes, amount.bytes) << "every other byte zero";
  EXPECT_EQ(stored[1].precision(), 0) << "not set";
  EXPECT_EQ(stored[1].range(0).direction, 'V');
  EXPECT_EQ(stored[1].bytes, total.bytes);
}

TEST(CalcFile, IsRemovedWhenTheFormIsRebuiltWithoutCalculations) {
  harness::Session s;
  build_clean(s, kOrder);
  ASSERT_TRUE(s.file_exists("ORDER.FEC"));
  // The same blanks, none of them calculated any more.
  std::string plain = kOrder.substr(0, kOrder.find("calc "));
  // Amount and Total are the two blanks marked C. They become E, so that no blank is called
  // calculated without a calculation. The replacement does not contain the text searched for, so
  // the loop ends.
  for (std::size_t at = plain.find("N C\n"); at != std::string::npos; at = plain.find("N C\n")) {
    plain.replace(at, 4, "N E\n");
  }
  build_clean(s, plain);
  EXPECT_FALSE(s.file_exists("ORDER.FEC"));
}

// The demo forms into a session, the customer card first as the demo build
// does (it builds them in name order).
void build_demo(harness::Session& s) {
  // INVOICE links to CUSTOMER, and its links can be checked only when CUSTOMER.FEL is there. In
  // another order build_clean would fail on the warning about unchecked links.
  for (const char* name : {"CHECK.form", "CUSTOMER.form", "INVOICE.form", "LABEL.form"}) {
    SCOPED_TRACE(name);
    const std::string text = harness::read_demo_file(name);
    ASSERT_FALSE(text.empty());
    build_clean(s, text);
  }
}

TEST(DemoForms, BuildWithoutErrorsOrWarnings) {
  harness::Session s;
  build_demo(s);
  EXPECT_EQ(stored_calcs(s, "INVOICE.FEC").size(), 12u);
  EXPECT_FALSE(s.file_exists("CUSTOMER.FEC"));
}

// A linked form that has not been built yet is a warning and not an error, so forms can be built
// in whatever order is at hand.
TEST(DemoForms, TheInvoiceAloneBuildsWithItsLinksUnchecked) {
  harness::Session s;
  const BuildResult r = build(s, harness::read_demo_file("INVOICE.form"));
  EXPECT_TRUE(r.ok) << joined(r.errors);
  ASSERT_EQ(r.warnings.size(), 1u) << joined(r.warnings);
  EXPECT_NE(r.warnings[0].find("links to form CUSTOMER are not checked"), std::string::npos) << r.warnings[0];
}

TEST(RoundTrip, BuildExportBuildGivesTheSameFilesByteForByte) {
  harness::Session first;
  build_demo(first);
  harness::Session second;
  // The customer card goes first in the second session too, for the sake of the invoice's links.
  for (const char* name : {"CUSTOMER", "INVOICE"}) {
    std::string error;
    auto d = export_form(first.machine().recman(), "", name, error, &first.machine().fs());
    ASSERT_TRUE(d) << error;
    const std::string text = write_form_text(*d);
    // The demo files must be kept exactly as write_form_text writes them, down to spacing and line
    // order, or this comparison fails.
    EXPECT_EQ(text, harness::read_demo_file(std::string(name) + ".form"));
    build_clean(second, text);
  }
  for (const char* file : {"CUSTOMER.FEL", "INVOICE.FEL", "INVOICE.FEC", "INVOICE.cus", "INVOICE.FEP"}) {
    EXPECT_EQ(second.read_file(file), first.read_file(file)) << file;
  }
}

// A card with one key blank (row 2) and two others; forms linking to it.
const std::string kCard =
    "form CARD\n"
    "blank 2 20 10 \"Number\" L Y Y E\n"
    "blank 3 20 30 \"Name\" L Y N E\n"
    "blank 4 20 20 \"City\" L Y N E\n";

// A null error means that the build must succeed, and a null warning that there must be no
// warnings at all, even when the build fails.
struct LinkCase {
  const char* name;    // the case's name in the test list
  std::string blanks;  // the blank lines of form USER
  const char* error;   // part of the first error, or nullptr
  const char* warning; // part of the first warning, or nullptr
};

// GoogleTest finds this by the argument's namespace and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkChecks : public ::testing::TestWithParam<LinkCase> {};

// Each case builds CARD first in a session of its own and then the form USER that links to it.
TEST_P(LinkChecks, AgainstTheLinkedLayout) {
  harness::Session s;
  build_clean(s, kCard);
  const LinkCase& c = GetParam();
  const BuildResult r = build(s, "form USER\n" + c.blanks);
  EXPECT_EQ(r.ok, c.error == nullptr) << joined(r.errors);
  if (c.error) {
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
    // Links are checked before the first write, so a refused form leaves no layout behind.
    EXPECT_FALSE(s.file_exists("USER.FEL")) << "nothing written";
  }
  if (c.warning) {
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_NE(r.warnings[0].find(c.warning), std::string::npos) << r.warnings[0];
  } else {
    EXPECT_TRUE(r.warnings.empty()) << joined(r.warnings);
  }
}

// CARD has its only key blank at 2,20 with length 10, and its name at 3,20 with length 30. A link
// of length 8 or a pull of length 29 is therefore too short and brings a warning. The cases where
// USER links to itself are checked against the description being built, since the session has no
// USER.FEL yet. The names become parts of test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkChecks,
    ::testing::Values(
        LinkCase{"ALinkToAKeyBlankWithItsPulls",
                 "blank 1 1 10 \"Card\" L Y N L CARD 2,20\nblank 2 1 30 \"Name\" L Y N P 1,1 3,20\n", nullptr,
                 nullptr},
        LinkCase{"ALinkToABlankThatIsNoKey", "blank 1 1 30 \"Card\" L Y N L CARD 3,20\n", "not a key blank of form CARD",
                 nullptr},
        LinkCase{"ALinkToNoBlank", "blank 1 1 10 \"Card\" L Y N L CARD 9,9\n", "no blank of form CARD", nullptr},
        LinkCase{"APullOfNoBlank", "blank 1 1 10 \"Card\" L Y N L CARD 2,20\nblank 2 1 30 \"Name\" L Y N P 1,1 9,9\n",
                 "pulls 9,9, which is no blank of form CARD", nullptr},
        LinkCase{"APullShorterThanWhatItPulls",
                 "blank 1 1 10 \"Card\" L Y N L CARD 2,20\nblank 2 1 29 \"Name\" L Y N P 1,1 3,20\n",
                 nullptr, "a pulled value is kept only over the pull's length"},
        LinkCase{"ALinkShorterThanItsKeyBlank", "blank 1 1 8 \"Card\" L Y N L CARD 2,20\n", nullptr,
                 "a found key is kept only over the link's length"},
        LinkCase{"ALinkToAFormNotBuiltYet", "blank 1 1 10 \"Other\" L Y N L OTHER 2,20\n", nullptr,
                 "there is no layout OTHER.FEL here yet"},
        LinkCase{"ALinkToItsOwnFormsKeyBlank", "blank 1 1 10 \"Self\" L Y N L USER 2,1\nblank 2 1 10 \"Key\" L Y Y E\n",
                 nullptr, nullptr},
        LinkCase{"ALinkToItsOwnFormsOtherBlank",
                 "blank 1 1 10 \"Self\" L Y N L USER 2,1\nblank 2 1 10 \"Key\" L Y N E\n", "not a key blank of form USER",
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace formtext

namespace formtext {
namespace {

// Colours are hexadecimal. The paint line gives the second cell of row 0 the colour f, and the
// space before it leaves the first cell in the screen colour. A place line gives the blank, its
// screen row and column and its entry position, so the second blank at row 2 column 4 is entered
// first.
const std::string kScreenForm =
    "form PAD\n"
    "custom-screen 1\n"
    "blank 1 1 3 \"First\" L Y Y E\n"
    "blank 2 1 3 \"Second\" L Y N E\n"
    "screen-colour 17\n"
    "colour f 70\n"
    "text 0 \"AB\"\n"
    "paint 0 \" f\"\n"
    "place 1,1 2 0 2\n"
    "place 2,1 2 4 1\n"
    "page 0 0 1\n"
    "page 3 50 2\n";

std::vector<std::array<uint8_t, 11>> stored_pages(harness::Session& s, const std::string& file) {
  std::vector<std::array<uint8_t, 11>> out;
  std::array<uint8_t, 11> record{};
  RecFile fep(s.machine().recman(), file);
  EXPECT_EQ(fep.open(record), 0);
  for (int16_t st = fep.get_first(0); st == 0; st = fep.get_next()) out.push_back(record);
  return out;
}

// Builds a string from numbers and characters alike. It goes byte by byte, so a zero would not end
// it.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

TEST(ScreenFiles, BuildWritesTheScreenFileThePageMarksAndThePlacements) {
  harness::Session s;
  build_clean(s, kScreenForm);
  // The colour byte, then attribute and character of each cell up to the
  // last one that is not a space: (0,0) "A", (0,1) "B", row 2's underscores.
  std::string cus = s.read_file("PAD.cus");
  // A row has 136 cells. Rows 0 and 1 make 272, and row 2 counts up to column 6, where the second
  // blank ends (column 4, length 3), which adds 7. With two bytes for each of the 279 cells and
  // the colour byte in front, the file has 559 bytes.
  ASSERT_EQ(cus.size(), 1u + 2u * (2 * 136 + 7));
  EXPECT_EQ(cus.substr(0, 5), bytes({0x17, 0x17, 'A', 0x70, 'B'}));
  // Row 2 begins after the colour byte and 272 cells, at offset 545, with the three underscores of
  // the first blank.
  EXPECT_EQ(cus.substr(1 + 2 * 272, 6), bytes({0x17, '_', 0x17, '_', 0x17, '_'}));
  EXPECT_EQ(cus.substr(cus.size() - 2), bytes({0x17, '_'}));

  const auto pages = stored_pages(s, "PAD.FEP");
  ASSERT_EQ(pages.size(), 2u);
  // The three numbers of each page line open its record, two bytes each with the low byte first:
  // 3, 50 and 2 in the second one.
  EXPECT_EQ(pages[0], (std::array<uint8_t, 11>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pages[1], (std::array<uint8_t, 11>{3, 0, 50, 0, 2, 0, 1, 0, 0, 1, 0}));

  std::string error;
  auto d = export_form(s.machine().recman(), "", "PAD", error, &s.machine().fs());
  ASSERT_TRUE(d) << error;
  // The placement was stored with the blanks in the layout, so the export gives back the numbers
  // of the place lines.
  EXPECT_EQ(d->blanks[0].entry_position(), 2);
  EXPECT_EQ(d->blanks[0].screen_row(), 2);
  EXPECT_EQ(d->blanks[1].screen_col(), 4);
}

TEST(ScreenFiles, ADescriptionWithAScreenNeedsTheFileSystemAndWritesNothingWithout) {
  harness::Session s;
  // Built without options, so fs is null. The refusal comes before the layout is written, which is
  // why neither file may exist.
  const BuildResult r = build_form_text(s.machine().recman(), "", kScreenForm);
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find("custom screen file"), std::string::npos) << r.errors[0];
  EXPECT_FALSE(s.file_exists("PAD.FEL"));
  EXPECT_FALSE(s.file_exists("PAD.cus"));
}

TEST(ScreenFiles, AreRemovedWhenTheFormIsRebuiltWithoutAScreen) {
  harness::Session s;
  build_clean(s, kScreenForm);
  ASSERT_TRUE(s.file_exists("PAD.cus"));
  ASSERT_TRUE(s.file_exists("PAD.FEP"));
  // The same two blanks without the screen lines, so only the screen is taken away.
  build_clean(s, "form PAD\nblank 1 1 3 \"First\" L Y Y E\nblank 2 1 3 \"Second\" L Y N E\n");
  EXPECT_FALSE(s.file_exists("PAD.cus"));
  EXPECT_FALSE(s.file_exists("PAD.FEP"));
}

// Every character a cell can show (but 255, which reads as a space, and 0,
// shown as one), in colours of every kind, survives export and build.
TEST(ScreenFiles, AnyStoredScreenComesBackByteForByteThroughItsDescription) {
  harness::Session first;
  // The form is built without a screen, and the screen file is then written by hand, so its bytes
  // owe nothing to write_screen_files.
  build_clean(first, "form PAD\nblank 1 1 3 \"First\" L Y Y E\n");
  std::string cus(1, static_cast<char>(0x70));
  for (int ch = 1; ch < 255; ++ch) {
    // 7 and 90 have no common factor, so the attributes run through 0 to 89 without a repeat
    // before starting again: character 1 gets 7 and character 13 gets 1. The last cell holds
    // character 254 and not a space, so no cells are dropped at the end.
    cus += static_cast<char>((ch * 7) % 90);  // 90 attributes, the screen colour among them
    cus += static_cast<char>(ch);
  }
  first.write_file("PAD.cus", cus);
  std::string error;
  auto d = export_form(first.machine().recman(), "", "PAD", error, &first.machine().fs());
  ASSERT_TRUE(d) << error;
  harness::Session second;
  // Uses build and not build_clean, as only the success and the bytes matter here, not the
  // warnings.
  const BuildResult r = build(second, write_form_text(*d));
  EXPECT_TRUE(r.ok) << joined(r.errors);
  EXPECT_EQ(second.read_file("PAD.cus"), cus);
}

TEST(ScreenFiles, AScreenOfMoreColoursThanSymbolsIsNotExported) {
  harness::Session s;
  build_clean(s, "form PAD\nblank 1 1 3 \"First\" L Y Y E\n");
  std::string cus(1, static_cast<char>(0x07));
  // The attributes run from 10 to 109, which makes 100 different ones. None equals the screen
  // colour 7, which would not be counted, so the message must say 100.
  for (int a = 0; a < 100; ++a) cus += std::string{static_cast<char>(a + 10), 'x'};
  s.write_file("PAD.cus", cus);
  std::string error;
  EXPECT_FALSE(export_form(s.machine().recman(), "", "PAD", error, &s.machine().fs()));
  EXPECT_NE(error.find("100 colours"), std::string::npos) << error;
}

// A layout whose placed blanks share entry positions (or have none) comes
// out numbered 1..n in table order, as data entry takes them.
TEST(ScreenFiles, DuplicateOrMissingEntryPositionsAreExportedRenumbered) {
  harness::Session s;
  build_clean(s, kScreenForm);
  {
    records::BlankRecord rec;
    RecFile fel(s.machine().recman(), "PAD.FEL");
    ASSERT_EQ(fel.open(rec.bytes), 0);
    // Rewrites the stored positions directly in the layout, as a description would not be the way
    // to get such values there. The header shares the file with the blanks and must be left alone.
    for (int16_t st = fel.get_first(0); st == 0; st = fel.get_next()) {
      if (rec.is_layout_header()) continue;
      rec.set_entry_position(rec.row() == 1 ? 0 : 2);
      ASSERT_EQ(fel.update(), 0);
    }
  }
  std::string error;
  auto d = export_form(s.machine().recman(), "", "PAD", error, &s.machine().fs());
  ASSERT_TRUE(d) << error;
  // The position 0 makes the numbering invalid, so the blanks are numbered in table order.
  EXPECT_EQ(d->blanks[0].entry_position(), 1);
  EXPECT_EQ(d->blanks[1].entry_position(), 2);
  harness::Session second;
  // The renumbered description must build again without errors or warnings.
  build_clean(second, write_form_text(*d));
}

// Distinct positions with a gap keep their order and only close the gap,
// as data entry reads them: the second blank, stored first, stays first.
TEST(ScreenFiles, EntryPositionsWithAGapKeepTheirOrder) {
  harness::Session s;
  build_clean(s, kScreenForm);
  {
    records::BlankRecord rec;
    RecFile fel(s.machine().recman(), "PAD.FEL");
    ASSERT_EQ(fel.open(rec.bytes), 0);
    for (int16_t st = fel.get_first(0); st == 0; st = fel.get_next()) {
      if (rec.is_layout_header()) continue;
      // Positions 3 and 1 are distinct and at least 1, so their order counts. Sorted, the second
      // blank comes first and gets 1, and the first blank gets 2 in place of 3.
      rec.set_entry_position(rec.row() == 1 ? 3 : 1);
      ASSERT_EQ(fel.update(), 0);
    }
  }
  std::string error;
  auto d = export_form(s.machine().recman(), "", "PAD", error, &s.machine().fs());
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->blanks[0].entry_position(), 2);
  EXPECT_EQ(d->blanks[1].entry_position(), 1);
}

}  // namespace
}  // namespace formtext
