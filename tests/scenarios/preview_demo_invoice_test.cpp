// The demo invoice typed through the whole program, printed with the demo's
// printer configuration and previewed: every value lands on its blank, the
// PDF quorvel's preview ports write has one letter-size page, and the text
// preview shows the values on their rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "preview_command.h"
#include "quorvel/preview/release_caches_in_tests.h"
#include "quorvel/preview/job_interpreter.h"
#include "quorvel/preview/paper.h"
#include "quorvel/preview/sink_renderer.h"
#include "quorvel/printing/config_text.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

using namespace qv::preview;

// In inches: half of a tenth-inch column and under a third of a sixth-inch row, so a value printed
// one column or one row off fails the match.
constexpr double kTolerance = 1.0 / 20;

// What the printer receives for a value: dates as month/day/year.
std::string printed_text(const records::BlankRecord& b, const std::string& stored) {
  // The stored date has the year first: "24/03/15" gives "03/15" + "/" + "24", that is "03/15/24".
  // A value shorter than 8 characters is returned as stored, which also keeps substr(3, 5) from
  // starting past its end.
  if (b.type() != 'D' || stored.size() < 8) return stored;
  return stored.substr(3, 5) + stored.substr(2, 1) + stored.substr(0, 2);
}

// The column the value's first character is printed in.
int value_column(const records::BlankRecord& b, const std::string& text) {
  // Blanks left over in the field. With length 10 at column 5 and a 4-character text, room is 6:
  // types R and N start at column 11, type C at 8. When room is odd, the centred text gets the
  // extra blank on its left.
  const int room = b.length() - static_cast<int>(text.size());
  if (b.type() == 'R' || b.type() == 'N') return b.column() + room;
  if (b.type() == 'C') return b.column() + (room + 1) / 2;
  return b.column();
}

std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

// Each test gets a fresh session with the same invoice already typed and printed; the tests differ
// only in how they read the captured job.
class PreviewDemoInvoice : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write_file("DEFAULT.PTR", harness::read_demo_file("DEFAULT.PTR"));
    scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
    scenario_forms::add_form(s, harness::read_demo_file("INVOICE.form"));
    s.ahead("Space").keys("u Enter a");  // the customer card: Use CUSTOMER, Add
    s.text("C100").keys("Enter").text("Smithers Hardware").keys("Enter");
    s.text("742 Evergreen Tce").keys("Enter").text("Springfield IL 62704").keys("Enter");
    s.keys("Esc s r");
    s.keys("u Down Enter Esc Enter");     // Use INVOICE: entry from the date to the invoice number
    s.text("1001").keys("Enter").text("C100").keys("Enter");
    for (int i = 0; i < 8; ++i) s.keys("Enter");  // on to the first line
    // The quantity 3 at 2.50 makes the 7.50 that the text preview test looks for on this line.
    s.text("3").keys("Enter").text("Flour").keys("Enter").text("2.50").keys("Enter Enter");
    s.keys("Esc t f");                    // Type > Formatted
    // A status of -1 means the keys ran out while the program was still waiting for one, so its
    // tables can still be read afterwards.
    ASSERT_EQ(s.run(), -1);
    job = s.printer_output();
    ASSERT_FALSE(job.empty());
    config = *qv::parse_printer_config(harness::read_demo_file("DEFAULT.PTR"));
    // Must follow the run: the paper comes from the record of the form the program was left on.
    paper = paper_for_form(s.program().index.record);
  }
  // A view into job, valid only while job stays unchanged.
  std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(job.data()), job.size()}; }
  // Reads the program's live copy buffer, with blanks counted from 0.
  std::string value_of(int i) { return s.program().copy.value(s.program().blanks[i].data_offset()); }

  harness::Session s;
  std::string job;
  qv::PrinterConfig config;
  Paper paper;
};

TEST_F(PreviewDemoInvoice, EveryPrintedValueLandsOnItsBlank) {
  EXPECT_NEAR(paper.height_in(), 11.0, 1e-9);
  const Interpretation pages = interpret_job(bytes(), config, family_of(config), paper);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(pages.skipped, 0);
  const std::vector<TextRun>& runs = pages.pages[0].runs;
  qv::Quorvel& q = s.program();
  int checked = 0;
  for (int i = 0; i < q.blanks.blank_count; ++i) {
    const records::BlankRecord& b = q.blanks[i];
    const std::string text = printed_text(b, value_of(i));
    if (b.print_flag() == 'N' || text.empty()) continue;
    SCOPED_TRACE(b.name() + " = " + text);
    // Columns and rows count from 1, at 10 characters and 6 lines to the inch: with no top margin,
    // row 6 lies 5/6 inch down.
    const double x = (config.left_margin + value_column(b, text) - 1) / 10.0;
    const double y = (config.top_margin + b.row() - 1) / 6.0;
    // Runs are compared with the first word only, so "Smithers Hardware" is looked for as
    // "Smithers" at the value's starting position.
    const bool found = std::any_of(runs.begin(), runs.end(), [&](const TextRun& r) {
      return r.text == first_word(text) && std::fabs(r.x_in - x) <= kTolerance && std::fabs(r.y_in - y) <= kTolerance;
    });
    EXPECT_TRUE(found) << "expected at " << x << ", " << y << " inches";
    // Counted so that the loop cannot pass by skipping nearly every blank.
    ++checked;
  }
  // The date, number, customer, the pulled address, the first line and the totals.
  EXPECT_GE(checked, 10);
  EXPECT_EQ(value_of(12), "Flour");
}

TEST_F(PreviewDemoInvoice, ThePreviewPortDrawsOneLetterSizePage) {
  SinkRenderer renderer;
  renderer.settings = [this] { return SinkPreviewSettings{config, paper}; };
  const std::string pdf_path = (s.dir() / "preview-0001.pdf").string();
  const platform::RenderResult r = renderer.render({job.begin(), job.end()}, pdf_path);
  ASSERT_TRUE(r.drawn) << r.problem;
  const std::string pdf = s.read_file("preview-0001.pdf");
  std::size_t pages = 0;
  // The search text is also the start of "/Type /Pages", the page tree's node, so the 12-character
  // comparison leaves that out of the count.
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  EXPECT_EQ(pages, 1u);
  // PDF units are 1/72 inch: 612 by 792 is 8.5 by 11 inches.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  // Where poppler's tools are installed, the page's text itself is checked.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const std::string text_path = (s.dir() / "page.txt").string();
    ASSERT_EQ(std::system(("pdftotext -layout " + pdf_path + " " + text_path).c_str()), 0);
    const std::string text = s.read_file("page.txt");
    EXPECT_NE(text.find("Smithers Hardware"), std::string::npos) << text;
    EXPECT_NE(text.find("Flour"), std::string::npos) << text;
  }
}

TEST_F(PreviewDemoInvoice, TheTextPreviewShowsTheValuesOnTheirRows) {
  s.write_file("job.prn", job);
  qvpreview::Options o;
  o.job = (s.dir() / "job.prn").string();
  // The session's directory, where SetUp wrote DEFAULT.PTR and added the forms.
  o.dir = s.dir().string();
  o.form = "INVOICE";
  o.text = true;
  std::ostringstream out, err;
  ASSERT_EQ(qvpreview::run_preview(o, out, err), 0) << err.str();
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Takes rows counted from 1. A row past the end of the output gives an empty string, so the
  // expectations fail with a message instead of reading outside the vector.
  auto line_at = [&](int row) { return row - 1 < static_cast<int>(lines.size()) ? lines[row - 1] : std::string(); };
  // find counts from 0, so offset 61 is the 62nd character of the line.
  EXPECT_EQ(line_at(6).find("1001"), 61u) << line_at(6);
  EXPECT_EQ(line_at(11).find("Smithers Hardware"), 7u) << line_at(11);
  EXPECT_EQ(line_at(12).find("742 Evergreen Tce"), 7u) << line_at(12);
  EXPECT_NE(line_at(20).find("Flour"), std::string::npos) << line_at(20);
  EXPECT_NE(line_at(20).find("7.50"), std::string::npos) << line_at(20);
}

}  // namespace
