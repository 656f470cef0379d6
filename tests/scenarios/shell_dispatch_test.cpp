// Every row of the main loop's command dispatch, each run the way the loop
// runs it: from the copy menu of a form in use, with the keys its screens
// take. A row gives the command, the menu the loop opens next, the shell
// state it leaves and what ran, so no row can go missing or do nothing.
#include <set>

#include "quorvel/printing/config_text.h"
#include "quorvel/shell/menu_table.h"
#include "quorvel/shell/shell.h"
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

// Who finishes a row that does not do its work yet.
enum class Built {
  kYes,
  kDesigner,     // pending command of the layout designer, which alone sets it
};

// What ran, as seen from outside.
enum class Ran {
  kNothing,          // no key read, nothing printed, nothing stored
  kDataEntry,
  kFormList,         // the form list drawn, the form's databases closed
  kFormSelection,    // choosing a form on the form list
  kAnswerThenFormList,  // a choice or an answer, then the form list drawn again
  kPrintedFormatted,
  kPrintedAlignment,
  kTestPage,
  kCopyStored,
  kConfigurationSaved,
  kQuestionOrPrompt,  // a screen of its own that the keys answer
  kLayoutEditor,      // the layout editor's keys (over the screen open_layout_screen drew), left with Esc
  kExit,
};

// The shell's state before and after; kUnset marks "as before".
constexpr int16_t kUnset = -1;
struct Menu {
  int16_t start_menu = kUnset;
  int16_t pending_command = kUnset;
};
constexpr Menu kUnchanged{};
struct Flags {
  bool defaults_mode = false;
  bool locate_mode = false;
  int16_t nav_key = 0;
  bool printer_changed = false;
};

struct DispatchRow {
  const char* name;
  int command;
  Built built;
  const char* keys;       // what the command's screens are given
  Flags before;
  Menu next;              // start_menu and pending_command afterwards
  Flags after;
  int16_t copy_state;     // afterwards (a new copy, 1, before every command)
  Ran ran;
  const char* first_prompt = "";  // row 24 at the first key read, when it matters
  bool custom_printing = false;   // the form prints through its custom screen
};

void PrintTo(const DispatchRow& r, std::ostream* os) { *os << r.name; }

constexpr Flags kClear{};
constexpr Flags kAllSet{.defaults_mode = true, .locate_mode = true, .nav_key = 1, .printer_changed = true};
constexpr Menu kPrinterMenu{28, 0};
constexpr Menu kMainMenu{1, 0};
constexpr Menu kByEntry{8, 101};   // data entry: the copy menu next, Esc there resumes entry

const DispatchRow kRows[] = {
    {"Use", 1, Built::kYes, "Esc", {.defaults_mode = true, .nav_key = 1}, {1, 1}, kClear, 1, Ran::kFormSelection,
     "Use cursor arrow keys to select form to use"},
    {"DeleteCancelled", 4, Built::kYes, "Esc", kClear, kUnchanged, kClear, 0, Ran::kAnswerThenFormList},
    {"TypeMultipleCancelled", 6, Built::kYes, "Esc", {.locate_mode = true}, kUnchanged,
     {.locate_mode = true, .nav_key = 1}, 1, Ran::kQuestionOrPrompt,
     "Enter key information to begin or press enter to select next key"},
    {"TypeMultipleWithCustomPrinting", 6, Built::kYes, "Esc", {.locate_mode = true}, kUnchanged,
     {.locate_mode = true, .nav_key = 1}, 1, Ran::kQuestionOrPrompt,
     "Enter key information to begin or press enter to select next key", true},
    {"QuitAnsweredYes", 8, Built::kYes, "y", kClear, kUnchanged, kClear, 1, Ran::kExit, "Exit to DOS (Y/N)?"},
    {"QuitAnsweredNo", 8, Built::kYes, "n", kClear, kUnchanged, kClear, 1, Ran::kQuestionOrPrompt,
     "Exit to DOS (Y/N)?"},
    {"Save", 21, Built::kYes, "", kClear, kUnchanged, kClear, 2, Ran::kCopyStored},
    {"Add", 22, Built::kYes, "Esc", {.defaults_mode = true, .locate_mode = true}, kByEntry, kClear, 1,
     Ran::kDataEntry},
    {"EraseANewCopy", 23, Built::kYes, "", kClear, kUnchanged, kClear, 1, Ran::kNothing},
    {"Default", 24, Built::kYes, "y Esc", kClear, kByEntry, {.defaults_mode = true}, 2, Ran::kDataEntry,
     "Do you want to edit the default values for this form (Y/N)?"},
    {"FirstWithoutCopies", 25, Built::kYes, "Enter", kClear, kUnchanged, kClear, 1, Ran::kQuestionOrPrompt,
     "There are no copies of this form that can be accessed"},
    {"LastWithoutCopies", 26, Built::kYes, "Enter", kClear, kUnchanged, kClear, 1, Ran::kQuestionOrPrompt,
     "There are no copies of this form that can be accessed"},
    {"NextPastTheLast", 27, Built::kYes, "Enter Esc", kClear, kByEntry, kClear, 1, Ran::kDataEntry,
     "You have reached the last copy of this form"},
    {"PreviousBeforeTheFirst", 28, Built::kYes, "Enter Esc", kClear, kByEntry, kClear, 1, Ran::kDataEntry,
     "You have reached the first copy of this form"},
    {"KeyCancelled", 29, Built::kYes, "Esc", {.locate_mode = true}, kByEntry, {.nav_key = 1}, 1,
     Ran::kQuestionOrPrompt, "Enter key information to begin or press enter to select next key"},
    {"KeyFindingNothing", 29, Built::kYes, "a Enter Enter", kClear, kByEntry, {.nav_key = 1}, 1,
     Ran::kQuestionOrPrompt, "Enter key information to begin or press enter to select next key"},
    {"WildcardCancelled", 30, Built::kYes, "Esc", {.nav_key = 1}, kByEntry, {.nav_key = 1}, 1,
     Ran::kQuestionOrPrompt, "Enter information to match, press F10 to initiate search"},
    {"WildcardFindingNothing", 30, Built::kYes, "F10 Enter", kClear, kByEntry, kClear, 1, Ran::kQuestionOrPrompt,
     "Enter information to match, press F10 to initiate search"},
    {"ReturnToTheFormList", 32, Built::kYes, "", {.defaults_mode = true, .locate_mode = true}, kMainMenu, kClear, 0,
     Ran::kFormList},
    {"TypeFormatted", 33, Built::kYes, "", kClear, kUnchanged, kClear, 1, Ran::kPrintedFormatted},
    {"TypeFormattedWithCustomPrinting", 33, Built::kYes, "Enter", kClear, kUnchanged, kClear, 1,
     Ran::kQuestionOrPrompt, "No entry blanks added to custom entry screen", true},
    {"TypeAlignment", 36, Built::kYes, "", kClear, kUnchanged, kClear, 1, Ran::kPrintedAlignment},
    {"TypeAlignmentWithCustomPrinting", 36, Built::kYes, "Enter", kClear, kUnchanged, kClear, 1,
     Ran::kQuestionOrPrompt, "No entry blanks added to custom entry screen", true},
    {"CopyCurrentCancelled", 37, Built::kYes, "Esc", kClear, kUnchanged, kClear, 0, Ran::kAnswerThenFormList},
    {"CopyFromCancelled", 38, Built::kYes, "Esc", kClear, kUnchanged, kClear, 0, Ran::kAnswerThenFormList,
     "Enter path"},
    {"PrinterSave", 39, Built::kYes, "", {.printer_changed = true}, kPrinterMenu, kClear, 1,
     Ran::kConfigurationSaved},
    {"PrinterIgnore", 40, Built::kYes, "", {.printer_changed = true}, kMainMenu, kClear, 1, Ran::kNothing},
    {"PrinterPrinterWithoutDrivers", 41, Built::kYes, "Enter", kClear, kPrinterMenu, kClear, 1,
     Ran::kQuestionOrPrompt, "No printer drivers found in current directory."},
    {"PrinterPrinterKeepsAnEarlierChoiceUnsaved", 41, Built::kYes, "Enter", {.printer_changed = true}, kPrinterMenu,
     {.printer_changed = true}, 1, Ran::kQuestionOrPrompt, "No printer drivers found in current directory."},
    {"PrinterReturnUnchanged", 42, Built::kYes, "", kClear, kMainMenu, kClear, 1, Ran::kNothing},
    {"PrinterReturnIgnoringAChange", 42, Built::kYes, "y", {.printer_changed = true}, kMainMenu, kClear, 1,
     Ran::kQuestionOrPrompt, "Changes made have not been saved, Ignore changes (Y/N)?"},
    {"PrinterReturnKeepingAChange", 42, Built::kYes, "n", {.printer_changed = true}, kUnchanged,
     {.printer_changed = true}, 1, Ran::kQuestionOrPrompt, "Changes made have not been saved, Ignore changes (Y/N)?"},
    {"PrinterCheck", 43, Built::kYes, "", kClear, kPrinterMenu, kClear, 1, Ran::kTestPage},
    {"PrinterTop", 44, Built::kYes, "Enter", kClear, kPrinterMenu, kClear, 1, Ran::kQuestionOrPrompt,
     "Enter top margin (use '-' for negative)"},
    {"PrinterLeft", 56, Built::kYes, "Enter", kClear, kPrinterMenu, kClear, 1, Ran::kQuestionOrPrompt,
     "Enter left margin"},
    {"TypeCustom", 65, Built::kYes, "Enter", kClear, {22, kUnset}, kClear, 1, Ran::kQuestionOrPrompt,
     "Custom entry screen must be created for this form, Press any key to continue"},
    {"MergeInCurrentWithoutAFile", 66, Built::kYes, "Enter Esc", kClear, kByEntry, kClear, 1, Ran::kDataEntry,
     "Mail-Merge data file was not found."},
    {"MergeOutCurrent", 67, Built::kYes, "", kClear, {45, 0}, kClear, 1, Ran::kNothing},
    {"MergeStop", 68, Built::kYes, "", kClear, {36, 0}, kClear, 1, Ran::kNothing},
    {"MergeInAllWithoutAFile", 75, Built::kYes, "Enter", kClear, {41, 0}, kClear, 1, Ran::kQuestionOrPrompt,
     "Mail-Merge data file was not found."},
    {"MergeOutAllWithoutCopies", 76, Built::kYes, "", kClear, {45, 0}, kClear, 1, Ran::kNothing},
    {"ResidentLoadWithoutKelix", 80, Built::kYes, "Enter", kClear, {53, 0}, kClear, 1, Ran::kQuestionOrPrompt,
     "Must run KELIX first."},
    {"ResidentHotKeyWithoutKelix", 81, Built::kYes, "Enter", kClear, {53, 0}, kClear, 1, Ran::kQuestionOrPrompt,
     "Must run KELIX first."},
    {"LayoutDesigner", 100, Built::kDesigner, "Esc", kClear, {1, 100}, kClear, 1, Ran::kLayoutEditor},
    {"ResumeEntry", 101, Built::kYes, "Esc", kClear, kByEntry, kClear, 1, Ran::kDataEntry},
    {"CodeWithoutARow", 0, Built::kYes, "", kAllSet, kUnchanged, kAllSet, 1, Ran::kNothing},
    {"UnknownCode", 99, Built::kYes, "", kAllSet, kUnchanged, kAllSet, 1, Ran::kNothing},
};

// DEFAULT.PTR as a person wrote it, with a comment that saving leaves out.
const std::string kPrinterFile = std::string("; a plain printer\n") + harness::kPlainPrinterConfig;

class Dispatch : public CopiesScenario, public ::testing::WithParamInterface<DispatchRow> {
 protected:
  // The form in use with a new copy, as data entry leaves it.
  void SetUp() override {
    s.write_file("DEFAULT.PTR", kPrinterFile);
    ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", two_blank_form()).ok);
    s.ahead("Space");
    s.keys("u Enter Esc");  // Use, the only form; Esc on the copy menu resumes entry
    ASSERT_EQ(s.run(), -1);
    ASSERT_EQ(q().shell.start_menu, 8);
    ASSERT_EQ(q().shell.copy_state, 1);
    s.printer_output().clear();
  }
};

TEST_P(Dispatch, RowDoesWhatTheTableSays) {
  const DispatchRow& row = GetParam();
  qv::ShellState& shell = q().shell;
  shell.start_menu = kUnset;
  shell.pending_command = kUnset;
  shell.defaults_mode = row.before.defaults_mode;
  shell.locate_mode = row.before.locate_mode;
  shell.nav_key = row.before.nav_key;
  shell.printer_changed = row.before.printer_changed;
  if (row.custom_printing) q().index.record.set_custom_printing(1);
  const uint32_t stored_before = stored_records();

  // A row without keys must not read one: the harness then stops the command.
  std::string first_prompt;
  bool waited = false;
  if (*row.keys) {
    s.then([&] {
      waited = true;
      first_prompt = s.row(24);
    });
    s.keys(row.keys);
  }
  ASSERT_TRUE(s.call([&] { qv::dispatch_command(q(), row.command); })) << "waits for more keys than given";
  EXPECT_TRUE(s.keyboard().script_empty()) << "keys left over";

  // The menu the loop opens next.
  EXPECT_EQ(shell.start_menu, row.next.start_menu);
  EXPECT_EQ(shell.pending_command, row.next.pending_command);
  // The state it leaves.
  EXPECT_EQ(shell.defaults_mode, row.after.defaults_mode);
  EXPECT_EQ(shell.locate_mode, row.after.locate_mode);
  EXPECT_EQ(shell.nav_key, row.after.nav_key);
  EXPECT_EQ(shell.printer_changed, row.after.printer_changed);
  EXPECT_EQ(shell.copy_state, row.copy_state);

  // What ran.
  const bool no_key = row.ran == Ran::kNothing || row.ran == Ran::kCopyStored || row.ran == Ran::kFormList ||
                      row.ran == Ran::kPrintedFormatted || row.ran == Ran::kPrintedAlignment ||
                      row.ran == Ran::kTestPage || row.ran == Ran::kConfigurationSaved;
  EXPECT_EQ(waited, !no_key);
  EXPECT_FALSE(shows(first_prompt, ": not available yet in this version"));
  if (*row.first_prompt) {
    EXPECT_EQ(first_prompt.substr(0, 1 + std::string(row.first_prompt).size()), std::string(" ") + row.first_prompt);
  }
  const std::string& printed = s.printer_output();
  const bool prints = row.ran == Ran::kPrintedFormatted || row.ran == Ran::kPrintedAlignment || row.ran == Ran::kTestPage;
  EXPECT_EQ(!printed.empty(), prints);
  if (row.ran == Ran::kPrintedAlignment) {
  EXPECT_PRED2(shows, printed, "XXXXXXXX");
  }
  if (row.ran == Ran::kPrintedFormatted) {
  EXPECT_FALSE(shows(printed, "XXXXXXXX"));
  }
  if (row.ran == Ran::kTestPage) {
  EXPECT_PRED2(shows, printed, "These lines should print at 6 lines per inch.");
  }
  if (shell.copy_state != 0 && !shell.exit_requested) {  // the copies database is still open
  EXPECT_EQ(stored_records(), stored_before + (row.ran == Ran::kCopyStored ? 1 : 0));
  }
  const bool saved = s.read_file("DEFAULT.PTR") != kPrinterFile;
  EXPECT_EQ(saved, row.ran == Ran::kConfigurationSaved);
  if (saved) {
  EXPECT_EQ(s.read_file("DEFAULT.PTR"), qv::format_printer_config(q().printer));
  }
  EXPECT_EQ(shell.exit_requested, row.ran == Ran::kExit);
  const bool list_drawn = row.ran == Ran::kFormList || row.ran == Ran::kAnswerThenFormList;
  EXPECT_EQ(shows(s.row(2), "Form Name  Description"), list_drawn);
  EXPECT_EQ(shows(s.row(2), "Customer: "), !list_drawn && row.ran != Ran::kExit);
}

INSTANTIATE_TEST_SUITE_P(ShellScenario, Dispatch, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DispatchRow>& info) { return std::string(info.param.name); });

// The table above has a row for every command the menu table can give and
// for the two pending-only commands.
TEST(ShellScenario, DispatchTableCoversEveryCommand) {
  std::set<int> commands = {100, 101};
  for (const qv::MenuEntry& e : qv::initial_menu_table()) {
    if (e.link > qv::kNoLink) commands.insert(e.link - qv::kNoLink);
  }
  std::set<int> rows;
  for (const DispatchRow& r : kRows) rows.insert(r.command);
  for (int command : commands) EXPECT_TRUE(rows.count(command)) << "no row for command " << command;
}

}  // namespace
}  // namespace copies_scenarios

namespace copies_scenarios {
namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Through the main loop: Resident > Load without the print formatter says
// so, and the menu the row names opens again.
TEST_F(CopiesScenario, ResidentLoadWithoutKelixSaysSoAndItsMenuOpensAgain) {
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", two_blank_form()).ok);
  std::string notice, menu_after;
  s.ahead("Space");
  s.keys("r l");          // Resident > Load
  s.then([&] { notice = s.row(24); });
  s.keys("Enter");
  s.then([&] { menu_after = s.row(22); });
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(trimmed(notice), " Must run KELIX first.");
  EXPECT_EQ(trimmed(menu_after), " Load  Hot-Key  Return");
}

}  // namespace
}  // namespace copies_scenarios
