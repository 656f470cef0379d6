// qvform's files: built from a description, exported back, and rebuilds that
// would move stored values.
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

class QvformScenario : public CopiesScenario {
 protected:
  // Builds through the session's own record manager, so the files written are those the program
  // under test opens.
  formtext::BuildResult build(const std::string& text, bool force = false) {
    formtext::BuildOptions o;
    o.force = force;
    return formtext::build_form_text(s.machine().recman(), "", text, o);
  }
  std::string exported(const std::string& name) {
    std::string error;
    auto d = formtext::export_form(s.machine().recman(), "", name, error);
    EXPECT_TRUE(d) << error;
    // An empty text after a failed export makes the caller's comparison fail as well, and the
    // missing description is not touched.
    return d ? formtext::write_form_text(*d) : "";
  }
  // Uses the built form as the program would and stores one copy.
  void store_one_copy(const std::string& text) {
    select(text);
    open();
    add_and_save("STORED");
    // Closed again so that a later build finds the files as they are when no form is in use; the
    // state is set to match.
    ASSERT_TRUE(s.call([&] { qv::db_close(q(), q().index.copies_path); }));
    q().shell.copy_state = 0;
  }
};

// This is also the exact text that the export writes, compared byte for byte, so the spacing, the
// field order and the comment lines matter. It uses each of the origins L, P, D, E and C, and the
// last name checks that quotes inside a name are escaped.
const char* kForm =
    "# Quorvel form description: see tools/qvform/README.md\n"
    "form            ORDER\n"
    "description     \"Purchase order\"\n"
    "line-spacing    C\n"
    "char-spacing    N\n"
    "form-length     66\n"
    "feed-type       C\n"
    "copies-to-keep  25\n"
    "custom-screen   0\n"
    "custom-printing 1\n"
    "\n"
    "#     row col len name          type print key origin references\n"
    "blank   2  10  30 \"Customer\"    L    Y     Y   L CUST 1,1\n"
    "blank   3  10  30 \"Address\"     L    Y     N   P 2,10 2,1\n"
    "blank   4  10   8 \"Date\"        D    Y     N   E\n"
    "blank   4  30  30 \"Copy of\"     L    N     N   D 2,10\n"
    "blank   5  10  10 \"Total \\\"$\\\"\" N    Y     N   C\n";

TEST_F(QvformScenario, BuildThenExportReproducesTheDescription) {
  formtext::BuildResult r = build(kForm);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(s.file_exists("FORM.UPD"));
  EXPECT_TRUE(s.file_exists("ORDER.FEL"));
  // Asked for in lower case, the form ORDER must still be found.
  EXPECT_EQ(exported("order"), kForm);
}

TEST_F(QvformScenario, LayoutRecordsCarryThePlacesTheProgramAssigns) {
  ASSERT_TRUE(build(kForm).ok);
  std::vector<records::BlankRecord> blanks;
  // A failing ASSERT inside the lambda leaves just the lambda, so the count is checked again
  // outside before the blanks are indexed.
  ASSERT_TRUE(s.call([&] {
    records::BlankRecord rec;
    ASSERT_EQ(qv::db_open(q(), "ORDER.FEL", rec.bytes, -1), 0);
    ASSERT_EQ(qv::db_get_first(q(), "ORDER.FEL", 0), 0);
    EXPECT_TRUE(rec.is_layout_header());
    while (qv::db_get_next(q(), "ORDER.FEL") == 0) blanks.push_back(rec);
    qv::db_close(q(), "ORDER.FEL");
  }));
  ASSERT_EQ(blanks.size(), 5u);
  // Each place is the one before plus that blank's length and one byte: 12 + 31 = 43, + 31 = 74, +
  // 9 = 83, + 31 = 114.
  const int offsets[] = {12, 43, 74, 83, 114};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(blanks[static_cast<std::size_t>(i)].data_offset(), offsets[i]) << i;
  EXPECT_EQ(blanks[0].key_number(), 1);
  EXPECT_EQ(blanks[0].ref_flag(), 'R');
  EXPECT_EQ(blanks[0].blank_id(), records::make_blank_id(2, 10));
}

TEST_F(QvformScenario, ADescriptionWithErrorsWritesNothing) {
  std::string bad = std::string(kForm) + "blank 5 12 4 \"Overlap\" L Y N E\ncustom-scren 1\n";
  formtext::BuildResult r = build(bad);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0], "line 19: unknown field \"custom-scren\"");
  EXPECT_NE(r.errors[1].find("line 18: this blank overlaps the blank of line 17"), std::string::npos) << r.errors[1];
  EXPECT_FALSE(s.file_exists("FORM.UPD"));
  EXPECT_FALSE(s.file_exists("ORDER.FEL"));
}

TEST_F(QvformScenario, RebuildThatWouldMoveStoredValuesNeedsForce) {
  const std::string before = two_blank_form();
  ASSERT_TRUE(build(before).ok);
  // The stored copy is what makes the move matter: its values lie at the old places.
  store_one_copy(before);

  // A blank in front of the others moves every value after it.
  const std::string moved = before + "blank 1 1 5 \"Number\" L Y N E\n";
  formtext::BuildResult r = build(moved);
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find("would move stored values"), std::string::npos) << r.errors[0];
  // The original text is parsed and written again, because the export has its own spacing and
  // would not match the text as typed.
  EXPECT_EQ(exported("TEST"), formtext::write_form_text([&] {
              std::vector<formtext::TextError> e;
              return formtext::parse_form_text(before, e);
            }()))
      << "the layout stays as it was";

  // A blank after the others moves nothing.
  EXPECT_TRUE(build(before + "blank 9 1 5 \"Note\" L Y N E\n").ok);

  // With force the same description goes through, but the result must carry a note.
  r = build(moved, true);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.notes.empty());
}

TEST_F(QvformScenario, BuiltFormOpensWithItsDefaultCopy) {
  ASSERT_TRUE(build(kForm).ok);
  std::string error;
  auto d = formtext::export_form(s.machine().recman(), "", "ORDER", error);
  ASSERT_TRUE(d);
  // The exported description takes the place of choosing the form from the list, so this opens
  // what the build wrote and not the text it was given.
  select(*d);
  open();
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_TRUE(qv::check_layout_values(q().blanks));
  EXPECT_EQ(stored_records(), 1u);
}

}  // namespace
}  // namespace copies_scenarios
