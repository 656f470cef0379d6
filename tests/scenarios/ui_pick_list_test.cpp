// Pick lists over the program's own files: the forms of the catalog, then the
// key blanks of the chosen form's layout, chosen with the keys a clerk types.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/pick_file.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/pick.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

using qv::PickList;
using qv::Quorvel;

constexpr int kTop = 12, kLeft = 1, kBottom = 16, kRight = 25;

// Seven forms, more than the five rows of the list; DELTA has two key blanks
// among others.
void add_forms(harness::Session& s) {
  for (const char* name : {"ACME", "BETA", "CASH", "ECHO", "FOXTROT", "GAMMA"})
    scenario_forms::add_form(s, std::string("form ") + name + "\nblank 1 1 10 \"Name\" L Y Y E\n");
  scenario_forms::add_form(s,
                           "form DELTA\n"
                           "blank 1 1 10 \"Customer\" L Y Y E\n"
                           "blank 2 1 10 \"Street\" L Y N E\n"
                           "blank 3 1 10 \"Invoice No\" L Y Y E\n"
                           "blank 4 1 10 \"Amount\" N Y N E\n");
}

// A screen for the list to cover: text on every row, so a cell not put back shows.
void draw_background(Quorvel& q) {
  for (int r = 0; r < 24; ++r) {
    const std::string text = "Behind the list: row " + std::to_string(r) + std::string(80, '.');
    qv::put_text(q, r, 0, 0x1E, text.substr(0, 80));
  }
  qv::put_text(q, 24, 0, 0x70, " the line the prompt takes over");
}

PickList list_at(Quorvel& q, const char* title, int16_t prompt, qv::PickFetch fetch) {
  PickList l;
  l.top = kTop;
  l.left = kLeft;
  l.bottom = kBottom;
  l.right = kRight;
  l.fetch = std::move(fetch);
  l.title = title;
  l.prompt_no = prompt;
  l.window_attr = qv::attr_normal(q);
  l.bar_attr = qv::attr_reverse(q);
  l.frame_attr = qv::attr_frame(q);
  l.title_attr = qv::attr_title(q);
  return l;
}

std::string c_text(std::span<const uint8_t> bytes, std::size_t max) {
  const char* p = reinterpret_cast<const char*>(bytes.data());
  return std::string(p, strnlen(p, max));
}

// The characters of row r from column `from` to column `to`.
std::string cells(const platform::Display& d, int r, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(d.ch(r, c));
  return out;
}

std::string inner(const platform::Display& d, int r) { return cells(d, r, kLeft, kRight); }

TEST(PickListScenario, LinkFormThenItsKeyBlankChosenWithTheKeys) {
  harness::Session s;
  add_forms(s);
  Quorvel& q = s.program();
  q.shell.form_index_path = q.shell.data_dir + "FORM.FEX";

  platform::Display behind, form_list_open, blank_list_open;
  std::optional<std::string> form, blank;
  int16_t form_status = 1, blank_status = 1;
  records::FormIndexRecord form_buffer;
  records::BlankRecord blank_buffer;
  std::string blank_of_buffer;

  // Down five times scrolls the seventh form in; Up twice puts the bar on DELTA.
  s.keys("Down Down Down Down Down Up Up");
  s.then([&] { form_list_open = s.machine().display; });
  s.keys("Enter");
  // Of DELTA's blanks only the two key blanks are offered.
  s.keys("Down Down");
  s.then([&] { blank_list_open = s.machine().display; });
  s.keys("Enter");

  ASSERT_TRUE(s.call([&] {
    // Start-up merges the forms into the catalog.
    ASSERT_EQ(qv::open_form_index(q), 0);
    qv::apply_update_file(q);
    ASSERT_EQ(qv::db_close(q, q.shell.form_index_path), 0);
    draw_background(q);
    behind = s.machine().display;

    // The catalog on a buffer of its own, by form name.
    ASSERT_EQ(qv::db_open(q, q.shell.form_index_path, form_buffer.bytes, -1), 0);
    qv::FilePickFetch forms(q, q.shell.form_index_path, 0, form_buffer.bytes,
                            [](std::span<const uint8_t> r) { return c_text(r, 9); });
    PickList form_list = list_at(q, " Link Form Selection ", 97, std::ref(forms));
    form = qv::pick(q, form_list, form_status);
    qv::db_close(q, q.shell.form_index_path);
    ASSERT_EQ(form, "DELTA");

    // Its key blanks, in the layout's order, without the layout header.
    const std::string layout = q.shell.data_dir + *form + ".FEL";
    ASSERT_EQ(qv::db_open(q, layout, blank_buffer.bytes, -1), 0);
    qv::FilePickFetch blanks(
        q, layout, 0, blank_buffer.bytes,
        [](std::span<const uint8_t> r) { return c_text(r.subspan(records::BlankRecord::kName), 41); },
        [](std::span<const uint8_t> r) {
          records::BlankRecord b;
          std::memcpy(b.bytes.data(), r.data(), b.bytes.size());
          return !b.is_layout_header() && b.key_flag() == 'Y';
        });
    PickList blank_list = list_at(q, " Link Blank Selection ", 99, std::ref(blanks));
    blank = qv::pick(q, blank_list, blank_status);
    blank_of_buffer = blank_buffer.name();
    qv::db_close(q, layout);
  }));

  // The form list while it was open: frame, title, the scrolled page, the bar on DELTA, the prompt.
  const platform::Display& f = form_list_open;
  EXPECT_EQ(f.ch(kTop - 1, kLeft - 1), 0xC9);
  EXPECT_EQ(f.ch(kBottom + 1, kRight + 1), 0xBC);
  EXPECT_EQ(f.row_text(kTop - 1).substr(0, 3), "\u2554");
  EXPECT_EQ(inner(f, kTop - 1).substr(0, 21), " Link Form Selection ");
  EXPECT_EQ(f.attr(kTop - 1, kLeft), qv::attr_title(q));
  const char* rows[] = {"  BETA", "  CASH", "  DELTA", "  ECHO", "  FOXTROT"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(inner(f, kTop + i), rows[i] + std::string(25 - std::strlen(rows[i]), ' ')) << i;
  for (int c = kLeft; c <= kRight; ++c) {
    EXPECT_EQ(f.attr(kTop + 2, c), qv::attr_reverse(q)) << c;
    EXPECT_EQ(f.attr(kTop + 1, c), qv::attr_normal(q)) << c;
  }
  EXPECT_EQ(f.row_text(24).substr(1, std::strlen(qv::message_text(97))), qv::message_text(97));
  // Outside the frame the screen is untouched.
  EXPECT_EQ(cells(f, kTop, kRight + 2, 79), cells(behind, kTop, kRight + 2, 79));
  EXPECT_EQ(cells(f, kBottom + 2, 0, 79), cells(behind, kBottom + 2, 0, 79));

  // The blank list: two key blanks, the bar on the second after Down Down.
  const platform::Display& b = blank_list_open;
  EXPECT_EQ(inner(b, kTop - 1).substr(0, 22), " Link Blank Selection ");
  EXPECT_EQ(inner(b, kTop), "  Customer" + std::string(15, ' '));
  EXPECT_EQ(inner(b, kTop + 1), "  Invoice No" + std::string(13, ' '));
  EXPECT_EQ(inner(b, kTop + 2), std::string(25, ' '));
  EXPECT_EQ(b.attr(kTop + 1, kLeft), qv::attr_reverse(q));
  EXPECT_EQ(b.row_text(24).substr(1, std::strlen(qv::message_text(99))), qv::message_text(99));

  EXPECT_EQ(form_status, 0);
  EXPECT_EQ(blank, "Invoice No");
  EXPECT_EQ(blank_status, 0);
  EXPECT_EQ(blank_of_buffer, "Invoice No");
  // Both lists gone: the rectangle and the prompt line are as they were.
  const platform::Display& after = s.machine().display;
  for (int r = 0; r < 25; ++r) EXPECT_EQ(after.row_text(r), behind.row_text(r)) << r;
  for (int i = 0; i < platform::Display::kBytes; ++i)
    ASSERT_EQ(after.memory[i], behind.memory[i]) << "byte " << i;
}

}  // namespace
