// The demo's continuous forms printed through the whole program: three
// alignment copies back to back must lie exactly one paper form apart, each
// with its first blank the top margin below the top of its own form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

// A printer with a reset (ESC @), a line feed and a reverse line feed
// (ESC j 36, 1/6 inch back), and the given top margin.
std::string printer_config(int top_margin) {
  return "10\n27 106 36\n32\n8\n\n\n\n\n\n27 64\n\nN\n" + std::to_string(top_margin) + "\n0\n1\n";
}
const std::string kReset = "\x1b@";
const std::string kReverseFeed = "\x1bj$";

struct CopyOnPaper {
  int top = 0;          // paper line (6 to the inch) where the copy starts
  int first_x = -1;     // paper line of its first alignment X
};

// Each copy starts with the printer's reset; line feeds and reverse line
// feeds move the paper.
std::vector<CopyOnPaper> copies_on_paper(const std::string& out) {
  std::vector<CopyOnPaper> copies;
  int line = 0;
  for (std::size_t i = 0; i < out.size();) {
    if (out.compare(i, kReset.size(), kReset) == 0) {
      copies.push_back({line});
      i += kReset.size();
    } else if (out.compare(i, kReverseFeed.size(), kReverseFeed) == 0) {
      --line;
      i += kReverseFeed.size();
    } else {
      if (out[i] == '\n') ++line;
      if (out[i] == 'X' && !copies.empty() && copies.back().first_x < 0) copies.back().first_x = line;
      ++i;
    }
  }
  return copies;
}

struct DemoForm {
  const char* file;
  double inches;   // length of one paper form
  int first_row;   // row of its first printed blank
};

TEST(PrintingDemoFormsScenario, CopiesOfContinuousFormsLieOnePaperFormApart) {
  const DemoForm forms[] = {{"INVOICE.form", 11.0, 5}, {"LABEL.form", 3.5, 3}};
  constexpr int kLinesPerInch = 6;
  for (const DemoForm& form : forms) {
    for (int margin : {-2, 0, 3}) {
      SCOPED_TRACE(std::string(form.file) + ", top margin " + std::to_string(margin));
      harness::Session s;
      s.write_file("DEFAULT.PTR", printer_config(margin));
      scenario_forms::add_form(s, harness::read_demo_file(form.file));
      s.ahead("Space");
      s.keys("u Enter");                   // Use, the only form
      s.keys("t a t a t a");               // Type > Alignment, three times
      EXPECT_EQ(s.run(), -1);

      const std::vector<CopyOnPaper> copies = copies_on_paper(s.printer_output(0));
      ASSERT_EQ(copies.size(), 3u);
      const int form_lines = static_cast<int>(form.inches * kLinesPerInch);
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("copy " + std::to_string(k + 1));
        const CopyOnPaper& c = copies[static_cast<std::size_t>(k)];
        EXPECT_EQ(c.top, k * form_lines);
        EXPECT_EQ(c.first_x, c.top + form.first_row - 1 + margin);
      }
    }
  }
}

}  // namespace

namespace {

// With custom printing on, a copy prints as the custom screen's text with
// the values in place: the demo invoice's screen holds what the paper shows
// and nothing said to the clerk.
TEST(PrintingDemoFormsScenario, TypeCustomOfTheDemoInvoicePrintsThePaperAndNoInstructions) {
  harness::Session s;
  scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
  scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
  s.ahead("Space");
  s.keys("u Down Enter");  // Use the invoice: its copy menu
  s.keys("t c y");         // Type > Custom: custom printing on
  s.keys("t f");           // Type > Formatted, now through the custom screen
  EXPECT_EQ(s.run(), -1);
  const std::string& out = s.printer_output(0);
  EXPECT_NE(out.find("CUSTOMER INVOICE"), std::string::npos) << out;
  EXPECT_NE(out.find("INVOICE TOTAL"), std::string::npos) << out;
  for (const char* said_to_clerk : {"Enter, Tab", "Shift+Tab", "PgDn", "Esc:", "customer cards", "Page 1 of 2"})
    EXPECT_EQ(out.find(said_to_clerk), std::string::npos) << said_to_clerk;
}

}  // namespace
