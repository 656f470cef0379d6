// The form list screen: frame, title, headings and pages of FORM.FEX records.
#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/catalog/form_rows.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kTitleRow = 1;
constexpr int kHeadingRow = 2;
constexpr int kRuleRow = 3;
constexpr int kHeadingCol = 3;
constexpr int kProductTitleCol = 30;
constexpr uint8_t kRuleChar = 0xC4;

constexpr const char* kHeadings =
    " Form Name  Description                               VMI CPI  Cycle   Type";

struct Rule {
  int col;
  int width;
};
// Each pair is a start column and a width, one rule under each heading; a heading that moves needs
// its pair changed as well.
constexpr Rule kRules[] = {{4, 9}, {15, 40}, {57, 3}, {61, 3}, {66, 5}, {74, 4}};

// " L A B E L ": every character followed by a blank, after a leading blank.
std::string letter_spaced(const char* label) {
  // "AB" becomes " A B ", so a label of n characters takes 2n+1 columns.
  std::string out = " ";
  for (const char* p = label; *p; ++p) {
    out += *p;
    out += ' ';
  }
  return out;
}

void draw_title(Quorvel& q) {
  const TitleLabel& label = q.shell.title_label;
  if (!label.present) {
    put_text(q, kTitleRow, kProductTitleCol, attr_title(q), " Q U O R V E L ");
    return;
  }
  const std::string title = letter_spaced(label.text.data());
  // Half the width is taken from column 40 to centre the title: the 5 characters of " A B " start
  // at column 38.
  put_text(q, kTitleRow, 40 - static_cast<int>(title.size()) / 2, attr_title(q), title);
}

void draw_headings(Quorvel& q) {
  put_text(q, kHeadingRow, kHeadingCol, attr_normal(q), kHeadings);
  for (const Rule& r : kRules) put_char_run(q, kRuleRow, r.col, attr_normal(q), kRuleChar, r.width);
}

}  // namespace

// Files are closed while their paths are at hand, then the state marking them open is reset. The
// zero index_state matters most: it makes show_page open the form index again. Record, blanks and
// row names are emptied so that nothing of an earlier form remains.
void show_form_list(Quorvel& q) {
  db_close(q, q.shell.form_index_path);
  db_close(q, q.index.layout_path);
  db_close(q, q.index.copies_path);
  q.shell.index_state = 0;
  q.shell.layout_open = false;
  q.shell.copy_state = 0;
  q.index.record.clear();
  clear_table(q.blanks);
  for (auto& name : q.catalog.row_names) name.clear();

  clear_screen(q);
  draw_double_box(q, 1, 0, 21, 79, attr_frame(q));
  draw_title(q);
  draw_headings(q);
  // show_page draws one row more than its count, so kFormRows - 1 = 16 fills the 17 rows 4 to 20.
  show_page(q, kFirstFormRow, kFormRows - 1, PageDirection::kForward, "");
}

}  // namespace qv
