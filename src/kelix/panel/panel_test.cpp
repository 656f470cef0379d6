// The panel over a fake resident: what it draws (text and attribute of every
// row, through display memory), what each key asks of the resident, the
// message boxes, and the screen it leaves behind.
#include "kelix/panel/panel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelix/resident/texts.h"

namespace kelix {
namespace {

using namespace panel_keys;

// A resident in memory that answers as the real one does and logs requests.
struct FakeLink : PanelLink {
  bool capture_on = false;
  bool host_active = false;
  bool printed_blanks = true;
  bool job_in_progress = false;
  bool port_held = false;
  // Makes all four calls answer nothing, as the link does for a lost resident. A test can set it
  // before the panel opens or while it is open.
  bool gone = false;
  std::string form_name = "INVOICE";
  std::string hot_key_name = "ALT_LEFT_SHIFT";
  // Requests that ask the resident to do something, in order. They are logged before `gone` is
  // looked at; status calls are not logged, so refreshes do not show up in the expected lists.
  std::vector<std::string> asked;

  std::optional<PanelStatus> status() override {
    if (gone) return std::nullopt;
    // The screen block keeps the defaults of PanelStatus, which is where the colours expected by
    // most tests come from.
    PanelStatus s;
    s.capture_on = capture_on;
    s.host_active = host_active;
    s.job_in_progress = job_in_progress;
    s.port_held = port_held;
    s.form_name = form_name;
    s.hot_key_name = hot_key_name;
    return s;
  }
  std::optional<LinkAnswer> set_capture(bool on) override {
    asked.push_back(on ? "capture on" : "capture off");
    if (gone) return std::nullopt;
    // Switching off is accepted without looking at the form or the host, so the panel can do it
    // when no form is loaded.
    if (!on) {
      capture_on = false;
      return LinkAnswer{true, ""};
    }
    // The refusals are tried in this order, and the first that applies gives the text.
    if (host_active) return LinkAnswer{false, "Capture cannot be switched on while QUORVEL is running."};
    if (form_name.empty()) return LinkAnswer{false, "No form is loaded: return to QUORVEL and load one."};
    if (!printed_blanks) return LinkAnswer{false, "The form has no printed blanks to capture into."};
    capture_on = true;
    return LinkAnswer{true, kAlignPrinter};
  }
  std::optional<LinkAnswer> advance() override {
    asked.push_back("advance");
    if (gone) return std::nullopt;
    if (!capture_on) return LinkAnswer{false, kCaptureNotOn};
    return LinkAnswer{true, ""};
  }
  std::optional<LinkAnswer> uninstall() override {
    asked.push_back("uninstall");
    if (gone) return std::nullopt;
    // The prefix is the same constant the panel falls back on when a refusal has no text. With
    // text present the panel shows it unchanged.
    if (job_in_progress) return LinkAnswer{false, std::string(kCannotUninstall) + " a print job is in progress."};
    if (port_held) return LinkAnswer{false, std::string(kCannotUninstall) + " a program holds LPT1 open."};
    return LinkAnswer{true, ""};
  }
};

// A screen full of a pattern, so anything left over or not put back shows.
platform::Display patterned_screen() {
  platform::Display d;
  for (int row = 0; row < platform::Display::kRows; ++row) {
    for (int col = 0; col < platform::Display::kCols; ++col) {
      // Neighbouring cells differ in character and neighbouring rows in attribute, so a shift by
      // one cell shows. Cell (9, 9) holds 'a' + 18, which is 's', with attribute 0x29.
      d.ch(row, col) = static_cast<uint8_t>('a' + (row + col) % 26);
      d.attr(row, col) = static_cast<uint8_t>(0x20 + row);
    }
  }
  // A visible shape, so that both hiding the cursor and putting it back can be seen.
  d.cursor_shape = platform::CursorShape{6, 7};
  return d;
}

// Starts from a fresh pattern at every call, as draw_panel expects a fresh copy of the screen
// below. The session is not changed, so a test can draw it between keys.
platform::Display drawn(const PanelSession& s) {
  platform::Display d = patterned_screen();
  draw_panel(s, d);
  return d;
}

// Reads exactly `n` cells, blanks included, so asking for more than the text is long also checks
// what follows it.
std::string text_at(const platform::Display& d, int row, int col, std::size_t n) {
  std::string t;
  for (std::size_t i = 0; i < n; ++i) t += static_cast<char>(d.ch(row, col + static_cast<int>(i)));
  return t;
}

// Every cell of the text has the attribute.
bool attr_over(const platform::Display& d, int row, int col, std::size_t n, uint8_t attr) {
  for (std::size_t i = 0; i < n; ++i) {
    if (d.attr(row, col + static_cast<int>(i)) != attr) return false;
  }
  return true;
}

struct PanelText {
  const char* name;
  int row, col;
  std::string text;
  uint8_t attr;  // with kelix's own colours
};

class PanelRows : public testing::TestWithParam<PanelText> {};

TEST_P(PanelRows, StandWhereTheyBelongInTheirColours) {
  FakeLink link;
  // Not monochrome, so the colours of the status block are used as they come.
  const PanelSession s = open_panel(link, patterned_screen(), false);
  const platform::Display d = drawn(s);
  const PanelText& t = GetParam();
  // The length of the expected text sets how many cells are compared; what stands after it on the
  // row is not looked at here.
  EXPECT_EQ(text_at(d, t.row, t.col, t.text.size()), t.text);
  EXPECT_TRUE(attr_over(d, t.row, t.col, t.text.size(), t.attr));
}

// In these attributes the low four bits are the foreground and the next three the background: 0x17
// is light grey on blue, 0x1F bright white on blue. Labels take the normal colour and values the
// bright one. The form name and "OFF" are the starting values of the fake resident.
INSTANTIATE_TEST_SUITE_P(
    Texts, PanelRows,
    testing::Values(PanelText{"Title", 1, 28, " QUORVEL PRINT FORMATTER ", 0x1A},
                    PanelText{"Help", 3, 20, "F1 - HELP", 0x17},
                    PanelText{"Formatting", 5, 20, "F2 - PRINT FORMATTING ON/OFF", 0x17},
                    PanelText{"Advance", 7, 20, "F3 - SET/ADVANCE TO TOP OF FORM", 0x17},
                    PanelText{"Uninstall", 9, 20, "F4 - UNINSTALL KELIX FROM MEMORY", 0x17},
                    PanelText{"FormLabel", 13, 20, "CURRENT FORM:", 0x17},
                    PanelText{"FormName", 13, 34, "INVOICE", 0x1F},
                    PanelText{"CaptureLabel", 15, 20, "CAPTURE STATUS:", 0x17},
                    PanelText{"CaptureOff", 15, 36, "OFF", 0x1F},
                    PanelText{"HotKeyLabel", 17, 20, "KELIX HOT KEY:", 0x17},
                    PanelText{"HotKeyName", 17, 35, "ALT_LEFT_SHIFT", 0x1F}),
    [](const testing::TestParamInfo<PanelText>& i) { return std::string(i.param.name); });

TEST(Panel, IsADoubleFrameWithASeparatingLineOverAClearedInterior) {
  FakeLink link;
  const platform::Display d = drawn(open_panel(link, patterned_screen(), false));
  EXPECT_EQ(d.ch(1, 15), 201);
  EXPECT_EQ(d.ch(1, 67), 187);
  EXPECT_EQ(d.ch(19, 67), 188);
  EXPECT_EQ(d.ch(19, 15), 200);
  // Columns 16 to 66 lie between the corners. The bottom edge and the separating line are unbroken
  // there; the top edge is checked apart because of the title.
  for (int col = 16; col <= 66; ++col) {
    EXPECT_EQ(d.ch(19, col), 205) << col;
    EXPECT_EQ(d.ch(11, col), 205) << col;
  }
  EXPECT_EQ(d.ch(1, 16), 205);
  EXPECT_EQ(d.ch(1, 27), 205);  // the title stands in the top edge
  // The title has 25 characters from column 28 and ends at 52, so 27 and 53 are the edge cells on
  // either side of it.
  EXPECT_EQ(d.ch(1, 53), 205);
  for (int row = 2; row <= 18; ++row) {
    // On row 11 the side bars are replaced by the tees checked below.
    if (row == 11) continue;
    EXPECT_EQ(d.ch(row, 15), 186) << row;
    EXPECT_EQ(d.ch(row, 67), 186) << row;
  }
  EXPECT_EQ(d.ch(11, 15), 204);
  EXPECT_EQ(d.ch(11, 67), 185);
  // 53 cells are the full width of the frame, columns 15 to 67, corners included.
  EXPECT_TRUE(attr_over(d, 19, 15, 53, 0x1B));
  EXPECT_TRUE(attr_over(d, 11, 15, 53, 0x1B));
  // A row without text is cleared in attr_normal inside the frame.
  EXPECT_EQ(text_at(d, 2, 16, 51), std::string(51, ' '));
  // 51 cells are the width inside the frame, columns 16 to 66.
  EXPECT_TRUE(attr_over(d, 2, 16, 51, 0x17));
  // Outside the panel nothing changed.
  EXPECT_EQ(d.ch(0, 15), patterned_screen().ch(0, 15));
  // One column left of the frame; the check before it is one row above the frame and the next one
  // a row below.
  EXPECT_EQ(d.ch(5, 14), patterned_screen().ch(5, 14));
  EXPECT_EQ(d.ch(20, 40), patterned_screen().ch(20, 40));
  EXPECT_TRUE(d.cursor_shape.hidden());
}

TEST(Panel, WithNoFormLoadedBlinksReturnToQuorvel) {
  FakeLink link;
  link.form_name.clear();
  const platform::Display d = drawn(open_panel(link, patterned_screen(), false));
  EXPECT_EQ(text_at(d, 13, 34, 21), "Return to QUORVEL ...");
  // The bright attribute with the blink bit set, 0x9F.
  EXPECT_TRUE(attr_over(d, 13, 34, 21, 0x1F | 0x80));
}

TEST(Panel, WithNoFormLoadedSwitchesCaptureOff) {
  FakeLink link;
  link.form_name.clear();
  // A state left from before: capture on with no form to capture into.
  link.capture_on = true;
  const PanelSession s = open_panel(link, patterned_screen(), false);
  // One request, made by open_panel itself before a key is read.
  EXPECT_EQ(link.asked, std::vector<std::string>{"capture off"});
  // Shows that the status is read again after the request; the one read first still said that
  // capture was on.
  EXPECT_EQ(text_at(drawn(s), 15, 36, 3), "OFF");
}

TEST(Panel, TakesItsColoursFromTheLoadedForm) {
  struct ColouredLink : FakeLink {
    std::optional<PanelStatus> status() override {
      // Can be used without a check because `gone` stays false in this test.
      std::optional<PanelStatus> s = FakeLink::status();
      // Four different values, so a part drawn with the colour of another part is noticed.
      s->screen.set_attr(records::ScreenConfig::kNormal, 0x2E);
      s->screen.set_attr(records::ScreenConfig::kBright, 0x2F);
      s->screen.set_attr(records::ScreenConfig::kFrame, 0x2A);
      s->screen.set_attr(records::ScreenConfig::kTitle, 0x2C);
      return s;
    }
  } link;
  const platform::Display d = drawn(open_panel(link, patterned_screen(), false));
  EXPECT_TRUE(attr_over(d, 3, 20, 9, 0x2E));
  EXPECT_TRUE(attr_over(d, 13, 34, 7, 0x2F));
  // A cell of the bottom edge, standing for the frame.
  EXPECT_EQ(d.attr(19, 30), 0x2A);
  EXPECT_TRUE(attr_over(d, 1, 28, 25, 0x2C));
}

// The fake still reports the colour defaults; the session replaces them when it takes the status.
// In the monochrome set normal and title are both 0x07, bright and frame both 0x0F.
TEST(Panel, OnATerminalWithoutColoursUsesTheMonochromeSet) {
  FakeLink link;
  const platform::Display d = drawn(open_panel(link, patterned_screen(), true));
  EXPECT_TRUE(attr_over(d, 3, 20, 9, 0x07));
  EXPECT_TRUE(attr_over(d, 13, 34, 7, 0x0F));
  EXPECT_EQ(d.attr(19, 30), 0x0F);
  EXPECT_TRUE(attr_over(d, 1, 28, 25, 0x07));
}

// What the resident is like before the keys, the keys, and what follows.
struct KeyCase {
  const char* name;
  // A plain function pointer: the lambdas in the table capture nothing and convert to it.
  void (*set_up)(FakeLink&);
  std::vector<uint16_t> keys;
  // Requests expected from the keys alone, in order.
  std::vector<std::string> asked;
  std::string box;  // the message box left open, "" for none
  // State of the resident after the last key, which the panel must also show while it is open.
  bool capture_on;
  // What the last key returned; results of earlier keys are not compared.
  PanelOutcome outcome = PanelOutcome::Stay;
};

void nothing(FakeLink&) {}
void capture_is_on(FakeLink& l) { l.capture_on = true; }

class PanelKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PanelKeys, AskTheResidentAndShowItsAnswer) {
  const KeyCase& c = GetParam();
  FakeLink link;
  // Must come before the panel opens, as the session takes its first status there.
  c.set_up(link);
  PanelSession s = open_panel(link, patterned_screen(), false);
  // Drops whatever opening the panel asked for, so that the list holds what the keys caused.
  link.asked.clear();
  PanelOutcome outcome = PanelOutcome::Stay;
  for (uint16_t key : c.keys) outcome = handle_panel_key(s, key);
  EXPECT_EQ(link.asked, c.asked);
  // With no box open this compares an empty text, so a case with "" also fails if a box is left
  // standing.
  EXPECT_EQ(s.box ? s.box->text : "", c.box);
  EXPECT_EQ(link.capture_on, c.capture_on);
  EXPECT_EQ(outcome, c.outcome);
  if (outcome == PanelOutcome::Stay) {
    // Reads the drawn status, not the fake: it fails if the panel does not refresh after a
    // request.
    EXPECT_EQ(text_at(drawn(s), 15, 36, 3), c.capture_on ? "ON " : "OFF");
  }
}

// An open box takes the next key whatever it is. With capture off, F3 opens a notice, the first
// Esc closes the notice and the second closes the panel. With capture on, F3 opens the question,
// and a second F3 answers it with no instead of asking again. A refused F2 is still sent and
// logged as "capture on", while F3 with capture off is stopped in the panel and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeys,
    testing::Values(
        KeyCase{"F1DoesNothing", nothing, {kF1}, {}, "", false},
        KeyCase{"OtherKeysDoNothing", nothing, {'x', 0x4800, 13}, {}, "", false},
        KeyCase{"EscCloses", nothing, {kEsc}, {}, "", false, PanelOutcome::Closed},
        KeyCase{"F2SwitchesCaptureOnAndAsksToAlign", nothing, {kF2}, {"capture on"}, kAlignPrinter, true},
        KeyCase{"F2AlignBoxClosesOnAnyKey", nothing, {kF2, 'q'}, {"capture on"}, "", true},
        KeyCase{"F2AgainSwitchesCaptureOff", capture_is_on, {kF2}, {"capture off"}, "", false},
        KeyCase{"F2WhileQuorvelRunsIsRefusedInABox", [](FakeLink& l) { l.host_active = true; },
                {kF2}, {"capture on"}, "Capture cannot be switched on while QUORVEL is running.", false},
        KeyCase{"F2WithNoFormLoadedIsRefusedInABox", [](FakeLink& l) { l.form_name.clear(); },
                {kF2}, {"capture on"}, "No form is loaded: return to QUORVEL and load one.", false},
        KeyCase{"F2WithNoPrintedBlanksIsRefusedInABox", [](FakeLink& l) { l.printed_blanks = false; },
                {kF2}, {"capture on"}, "The form has no printed blanks to capture into.", false},
        KeyCase{"F3WithCaptureOffSaysSo", nothing, {kF3}, {}, kCaptureNotOn, false},
        KeyCase{"F3AsksBeforeAdvancing", capture_is_on, {kF3}, {}, kAdvanceQuestion, true},
        KeyCase{"F3AnsweredYesAdvances", capture_is_on, {kF3, 'Y'}, {"advance"}, "", true},
        KeyCase{"F3AnsweredSmallYesAdvances", capture_is_on, {kF3, 'y'}, {"advance"}, "", true},
        KeyCase{"F3AnsweredNoSendsNothing", capture_is_on, {kF3, 'N'}, {}, "", true},
        KeyCase{"F3AnsweredEscSendsNothing", capture_is_on, {kF3, kEsc}, {}, "", true},
        KeyCase{"F3AnsweredOtherKeySendsNothing", capture_is_on, {kF3, kF3}, {}, "", true},
        KeyCase{"F4Uninstalls", nothing, {kF4}, {"uninstall"}, "", false, PanelOutcome::Uninstalled},
        KeyCase{"F4RefusedWhileAJobPrints", [](FakeLink& l) { l.job_in_progress = true; },
                {kF4}, {"uninstall"}, "Cannot uninstall ... a print job is in progress.", false},
        KeyCase{"F4RefusedWhileAPortIsHeldOpen", [](FakeLink& l) { l.port_held = true; },
                {kF4}, {"uninstall"}, "Cannot uninstall ... a program holds LPT1 open.", false},
        KeyCase{"F4RefusalBoxClosesAndThePanelStays",
                [](FakeLink& l) { l.port_held = true; }, {kF4, ' '}, {"uninstall"}, "", false},
        KeyCase{"EscAnswersABoxWithoutClosing", nothing, {kF3, kEsc}, {}, "", false},
        KeyCase{"ABoxTakesTheKeyThatWouldCloseThePanel", nothing, {kF3, kEsc, kEsc}, {}, "", false,
                PanelOutcome::Closed}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(PanelMessageBox, IsDrawnOverThePanelWithItsOwnColours) {
  FakeLink link;
  PanelSession s = open_panel(link, patterned_screen(), false);
  // Capture is off, so F3 opens the notice and not the question.
  handle_panel_key(s, kF3);
  const platform::Display d = drawn(s);
  EXPECT_EQ(d.ch(10, 9), 201);
  EXPECT_EQ(d.ch(13, 71), 188);
  EXPECT_EQ(d.attr(10, 9), 0x1B);  // attr_frame
  // The text has 33 characters; the 34th cell read is the blank after it.
  EXPECT_EQ(text_at(d, 11, 11, 34), kCaptureNotOn + std::string(" "));
  EXPECT_TRUE(attr_over(d, 11, 11, 33, 0x1F));
  // Column 44 is the first after the text (11 + 33). From there the cells keep the interior
  // attribute, since the text colour is set just under the text.
  EXPECT_TRUE(attr_over(d, 11, 44, 26, 0x1B));
  EXPECT_EQ(text_at(d, 12, 15, 28), kPressAnyKey);
  EXPECT_TRUE(attr_over(d, 12, 15, 28, 0x1F));
  // The box reaches past the panel on both sides.
  EXPECT_EQ(d.ch(11, 10), ' ');
  // Columns 10 and 70 are inside the box but outside the panel, which spans 15 to 67. Blanks there
  // show that the box clears its own area and does not rely on the panel's.
  EXPECT_EQ(d.ch(11, 70), ' ');
  // One row above the box and left of the panel, so the pattern must still be there.
  EXPECT_EQ(d.ch(9, 9), patterned_screen().ch(9, 9));
}

TEST(PanelMessageBox, AQuestionAsksAreYouSure) {
  FakeLink link;
  // With capture off F3 would show the notice instead of the question.
  link.capture_on = true;
  PanelSession s = open_panel(link, patterned_screen(), false);
  handle_panel_key(s, kF3);
  const platform::Display d = drawn(s);
  EXPECT_EQ(text_at(d, 11, 11, 49), kAdvanceQuestion);
  EXPECT_EQ(text_at(d, 12, 15, 20), kAreYouSure);
}

TEST(PanelMessageBox, ALongTextIsCutAtTheFrame) {
  struct Wordy : FakeLink {
    // A refusal with its own text, longer than the box is wide.
    std::optional<LinkAnswer> uninstall() override { return LinkAnswer{false, std::string(100, 'W')}; }
  } link;
  PanelSession s = open_panel(link, patterned_screen(), false);
  handle_panel_key(s, kF4);
  const platform::Display d = drawn(s);
  // Columns 11 to 70 hold 60 of the 100 characters; column 71 must still be the frame.
  EXPECT_EQ(text_at(d, 11, 11, 60), std::string(60, 'W'));
  EXPECT_EQ(d.ch(11, 71), 186);
}

TEST(PanelScreen, IsPutBackExactlyWithItsCursorShape) {
  FakeLink link;
  link.capture_on = true;
  const platform::Display under = patterned_screen();
  PanelSession s = open_panel(link, under, false);
  platform::Display d = under;
  draw_panel(s, d);
  // The box spans columns 9 to 71, so restoring the panel's region alone would leave its ends
  // behind.
  handle_panel_key(s, kF3);  // a box, reaching outside the panel
  draw_panel(s, d);
  // Makes sure that something was drawn, as otherwise the comparison after restoring would prove
  // nothing.
  ASSERT_NE(d.memory, under.memory);
  restore_under_panel(s, d);
  // Compares the whole display memory, so a cell changed outside both regions fails too.
  EXPECT_EQ(d.memory, under.memory);
  EXPECT_EQ(d.cursor_shape, under.cursor_shape);
}

TEST(PanelResident, GoneAtOpenSaysKelixIsNotRunningAndCloses) {
  FakeLink link;
  link.gone = true;
  // The first status read fails, so the session comes back with the box already open and the
  // default status below it.
  PanelSession s = open_panel(link, patterned_screen(), false);
  ASSERT_TRUE(s.box);
  EXPECT_EQ(s.box->text, kNotRunning);
  EXPECT_EQ(text_at(drawn(s), 11, 11, 21), kNotRunning);
  // The box closes the panel on an ordinary key, not just on Esc.
  EXPECT_EQ(handle_panel_key(s, 'x'), PanelOutcome::Closed);
}

TEST(PanelResident, GoneWhilePanelIsOpenSaysSoAndCloses) {
  FakeLink link;
  PanelSession s = open_panel(link, patterned_screen(), false);
  // The session holds a pointer to the link, so the change takes effect at the next request.
  link.gone = true;
  // The key that finds the resident gone leaves the panel open, so that the message can be read.
  EXPECT_EQ(handle_panel_key(s, kF2), PanelOutcome::Stay);
  ASSERT_TRUE(s.box);
  EXPECT_EQ(s.box->text, kNotRunning);
  // The same key now answers the box and closes the panel; it is not taken as another F2.
  EXPECT_EQ(handle_panel_key(s, kF2), PanelOutcome::Closed);
}

}  // namespace
}  // namespace kelix
