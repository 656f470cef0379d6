// Data entry on a layout that holds a blank of length 0, as a damaged file or
// one written by another program may: the blank is shown by its name alone,
// entry passes over it and the values around it are kept.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"
#include "tools/qvform/form_text.h"

namespace {

// Three blanks on rows 1 to 3; the middle one, of type `type`, gets length 0.
void add_form_with_empty_blank(harness::Session& s, char type) {
  std::vector<formtext::TextError> errors;
  formtext::FormDescription d = formtext::parse_form_text(
      std::string("form ODD\n"
                  "blank 1 1 5 \"Before\" L Y N E\n"
                  "blank 2 1 5 \"Nothing\" ") +
          type +
          " Y N E\n"
          "blank 3 1 5 \"After\" L Y N E\n",
      errors);
  ASSERT_TRUE(errors.empty()) << errors[0].to_string();
  d.blanks[1].set_length(0);
  formtext::BuildResult r = formtext::build_form(s.machine().recman(), "", d);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
}

std::string value_of(harness::Session& s, int blank) {
  qv::Quorvel& q = s.program();
  return q.copy.value(q.blanks[blank].data_offset());
}

TEST(EntryZeroLengthScenario, EntryPassesOverABlankOfLengthZero) {
  for (char type : {'L', 'R', 'C', 'N'}) {
    SCOPED_TRACE(std::string("type ") + type);
    harness::Session s;
    add_form_with_empty_blank(s, type);
    s.ahead("Space").keys("Enter Enter Esc");   // title, Use the form, into the entry
    s.text("abc").keys("Enter");                // Before
    s.keys("Enter");                            // leaves the blank of length 0
    s.text("xyz").keys("Up Up Down");           // After, then back over it
    EXPECT_EQ(s.run(), -1);
    ASSERT_EQ(s.program().blanks[1].length(), 0);
    EXPECT_EQ(s.program().entry.list_current, 1);
    EXPECT_EQ(value_of(s, 0), "abc");
    EXPECT_EQ(value_of(s, 2), "xyz");
    EXPECT_EQ(s.row_bytes(3).substr(1, 12), " Nothing:   ");
    EXPECT_EQ(s.row_bytes(4).substr(2, 12), "After: xyz__");
  }
}

}  // namespace
