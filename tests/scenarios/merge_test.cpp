// Mail merge through the program: the demo invoice out to its merge file
// and back, and the ways a merge file can be wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/recman/full_disk_vfs.h"
#include "quorvel/entry/copies.h"
#include "quorvel/merge/merge.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/copies_fixture.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

// A stamp such as "27010203:04" takes 11 characters, bytes 0 to 10. Copies merged back in get a
// new stamp, so comparisons have to start at byte 11.
constexpr std::size_t kValuesFrom = 11;  // the copy without its stamp
constexpr std::size_t kStoredBytes = qv::kCopyRecordSize;

// Takes every byte up to the record size, including those behind a value's terminator, so two
// copies match only if their padding matches too.
std::string stored_part(const qv::CopyBuffer& c) {
  return std::string(reinterpret_cast<const char*>(c.bytes.data()) + kValuesFrom, kStoredBytes - kValuesFrom);
}

class MergeScenario : public ::testing::Test {
 protected:
  harness::Session s;
  qv::Quorvel& q() { return s.program(); }

  // The demo invoice in use, on its copy menu. Its fields go in table order
  // on the list screen; with its custom screen, in the screen's entry order.
  void use_invoice(bool custom_screen = false) {
    // The flag text and its replacement are both 17 characters long, so the rest of the form text
    // keeps its place. The spaces count: a demo file laid out differently stops here.
    std::string invoice = harness::read_demo_file("INVOICE.form");
    if (!custom_screen) {
      const std::size_t flag = invoice.find("custom-screen   1");
      ASSERT_NE(flag, std::string::npos);
      invoice.replace(flag, 17, "custom-screen   0");
    }
    scenario_forms::add_form(s, harness::read_demo_file("CUSTOMER.form"));
    scenario_forms::add_form(s, invoice);
    // The selection is made by position: Down passes CUSTOMER to reach INVOICE. A further form
    // sorting before INVOICE would shift it, which the check on copies_path catches.
    s.ahead("Space").keys("u Down Enter Esc");
    ASSERT_EQ(s.run(), -1);
    ASSERT_EQ(q().index.copies_path, "INVOICE.FE");
  }
  int blank_named(const std::string& name) {
    for (int i = 0; i < q().blanks.blank_count; ++i) {
      if (q().blanks[i].name() == name) return i;
    }
    // The failure is recorded but does not stop the test; index 0 is returned only so that callers
    // still have a valid blank to work on.
    ADD_FAILURE() << "no blank " << name;
    return 0;
  }
  void set(const std::string& name, const std::string& value) {
    const records::BlankRecord& b = q().blanks[blank_named(name)];
    char* to = q().copy.value(b.data_offset());
    // Clears one byte more than the blank's length, so a value that fills the blank still ends in
    // a zero. It also removes leftovers of a longer earlier value, which stored_part would
    // compare. Longer values are cut to the blank's length.
    std::memset(to, 0, static_cast<std::size_t>(b.length()) + 1);
    std::memcpy(to, value.data(), std::min(value.size(), static_cast<std::size_t>(b.length())));
  }
  // Runs a command to its end with `keys` for its questions and messages.
  void command(void (*fn)(qv::Quorvel&), std::string_view keys = "") {
    if (!keys.empty()) s.keys(keys);
    // The keys are queued before the call because the command runs to its end inside it. A false
    // result means it was still waiting for a key after the last one given.
    ASSERT_TRUE(s.call([&] { fn(q()); })) << "waits for more keys than given";
  }
  // Every stored copy but the default one, in stamp order.
  std::vector<qv::CopyBuffer> stored_copies() {
    // The database calls read each record into q().copy, the same buffer that holds the copy on
    // screen. It is saved here and put back after the walk, so tests can call this between
    // commands.
    const qv::CopyBuffer keep = q().copy;
    std::vector<qv::CopyBuffer> out;
    // Any status other than 0 ends the walk, so a read error looks the same as the end of the
    // file.
    for (int16_t st = qv::db_get_first(q(), "INVOICE.FE", 0); st == 0; st = qv::db_get_next(q(), "INVOICE.FE")) {
      if (!q().copy.holds_default_copy()) out.push_back(q().copy);
    }
    q().copy = keep;
    return out;
  }
  void erase_stored_copies() {
    for (;;) {
      // Starts again from the first record after each delete, so it never depends on the position
      // a delete leaves behind. The default copy is stepped over, and the loop ends when nothing
      // follows it. Unlike stored_copies, this does not put q().copy back.
      int16_t st = qv::db_get_first(q(), "INVOICE.FE", 0);
      if (st == 0 && q().copy.holds_default_copy()) st = qv::db_get_next(q(), "INVOICE.FE");
      if (st != 0) break;
      ASSERT_EQ(qv::db_delete(q(), "INVOICE.FE"), 0);
    }
    ASSERT_TRUE(stored_copies().empty());
  }
  // A new copy with `values` by blank name, saved.
  void save_copy_with(const std::vector<std::pair<std::string, std::string>>& values) {
    // Blanks not named in `values` keep the form's defaults, so an empty list saves a copy of
    // defaults alone.
    ASSERT_TRUE(s.call([&] { qv::new_copy_from_defaults(q()); }));
    for (const auto& [name, value] : values) set(name, value);
    command(qv::save_copy);
  }
  std::string prompt_line_at_first_key(void (*fn)(qv::Quorvel&), std::string_view keys) {
    std::string seen;
    // Queued ahead of the keys that command adds, so it looks at row 24 while the message is still
    // waiting for its first key.
    s.then([&] { seen = s.row(24); });
    command(fn, keys);
    return seen;
  }
  // What a bad line shows: message 101 until a key, then what is wrong.
  std::pair<std::string, std::string> field_error_report(void (*fn)(qv::Quorvel&)) {
    std::string message, error;
    // Each look at row 24 comes before the Enter that dismisses that text. The steps write to
    // local variables, so command has to use them up before this function returns.
    s.then([&] { message = s.row(24); }).keys("Enter").then([&] { error = s.row(24); }).keys("Enter");
    command(fn);
    return {message, error};
  }
  // A merge line of the invoice: `fields` first, the other blanks empty.
  std::string line(const std::vector<std::string>& fields) {
    // Fields go in exactly as given, so callers write the quotes themselves. With three blanks,
    // {"", "\"A-2\""} becomes ,"A-2", with two commas; fields beyond the blank count are dropped.
    std::string out;
    for (int i = 0; i < q().blanks.blank_count; ++i) {
      if (i > 0) out += ",";
      if (static_cast<std::size_t>(i) < fields.size()) out += fields[static_cast<std::size_t>(i)];
    }
    return out;
  }
};

// The merge file read by Python's csv module, one JSON list of fields a line.
std::vector<std::string> python_csv_rows(const std::filesystem::path& file) {
  // newline="" hands the line ends to the csv module untouched. JSON escapes a line break inside a
  // value, so each printed line is exactly one row. The path stands in single quotes and must not
  // contain one.
  const std::string cmd = "python3 -c 'import csv,json,sys\n"
                          "with open(sys.argv[1], encoding=\"utf-8\", newline=\"\") as f:\n"
                          "    for row in csv.reader(f): print(json.dumps(row, ensure_ascii=False))' '" +
                          file.string() + "'";
  std::vector<std::string> rows;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return rows;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << out;
  for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) rows.push_back(out.substr(at, nl - at));
  return rows;
}

// A JSON string as Python's json.dumps(ensure_ascii=False) writes it.
std::string json_string(const std::string& utf8) {
  // Only quotes and backslashes are escaped. json.dumps escapes control characters as well, so the
  // values compared must not hold any.
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

TEST_F(MergeScenario, DemoInvoiceOutAllReadsBackInPythonAndInAllGivesTheSameCopies) {
  if (std::system("python3 -c pass") != 0) GTEST_SKIP() << "python3 is not installed";
  use_invoice();
  // The values cover what a merge file can garble: quotes, commas, code page 437 letters and a
  // negative number. Quantity -2 at 1.50 also gives the calculated -3.00 looked for further down.
  // A \x escape takes in every hex digit after it, so the letter following one must not be a to f.
  save_copy_with({{"Invoice date", "26/12/24"},
                  {"Invoice number", "A-1"},
                  {"Customer", "O'Brien \"Big\" Ltd"},
                  {"Ship to", "Smith, Jones, and Co"},
                  {"Quantity 1", "-2"},
                  {"Description 1", "Caf\x82 cr\x88me, br\x81l\x82"},
                  {"Unit price 1", "1.50"},
                  {"Remarks", ""}});
  save_copy_with({{"Invoice number", "A-2"}, {"Description 1", "\"quoted\""}, {"Freight", "$4.00"},
                  {"Remarks", "he said \"no\", then left"}});
  save_copy_with({});
  const std::vector<qv::CopyBuffer> originals = stored_copies();
  ASSERT_EQ(originals.size(), 3u);

  command(qv::merge_out_all);
  EXPECT_FALSE(s.file_exists("INVOICE.FEA.tmp"));
  const std::string file = s.read_file("INVOICE.FEA");
  EXPECT_NE(file.find("\r\n"), std::string::npos);
  EXPECT_NE(file.find("Caf\xC3\xA9"), std::string::npos) << "values go out in UTF-8";

  // Python reads the same values, field for field in table order.
  const std::vector<std::string> rows = python_csv_rows(s.dir() / "INVOICE.FEA");
  ASSERT_EQ(rows.size(), originals.size());
  for (std::size_t c = 0; c < originals.size(); ++c) {
    std::string expected = "[";
    for (int i = 0; i < q().blanks.blank_count; ++i) {
      const records::BlankRecord& b = q().blanks[i];
      const char* v = originals[c].value(b.data_offset());
      if (i > 0) expected += ", ";
      // strnlen stops at the blank's length, so a value that fills its blank is not read beyond
      // it.
      expected += json_string(cp437::bytes_to_utf8(std::string(v, strnlen(v, static_cast<std::size_t>(b.length())))));
    }
    EXPECT_EQ(rows[c], expected + "]") << "copy " << c;
  }
  EXPECT_NE(rows[0].find("\"-3.00\""), std::string::npos) << "the calculated amount, negative";

  // Back into the form emptied of its copies: the same copies, stamped now.
  erase_stored_copies();
  // Moves the clock so that the new stamps can only come from the merge. All three copies then
  // share one stamp, and the comparison by position also checks that they come back in file order.
  s.clock().set(2027, 1, 2, 3, 4, 0);
  command(qv::merge_in_all);
  const std::vector<qv::CopyBuffer> merged = stored_copies();
  ASSERT_EQ(merged.size(), originals.size());
  for (std::size_t c = 0; c < merged.size(); ++c) {
    EXPECT_EQ(stored_part(merged[c]), stored_part(originals[c])) << "copy " << c;
    EXPECT_EQ(merged[c].stamp(), "27010203:04");
  }
  EXPECT_FALSE(q().merge.active());
}

TEST_F(MergeScenario, InAllOfAFileWithOneBadLineStoresNothing) {
  use_invoice();
  // The bad line stands between two good ones, so an empty result shows that the good line before
  // it was not kept either.
  s.write_file("INVOICE.FEA", line({"\"26/12/24\"", "\"A-1\""}) + "\r\n" +
                                  line({"\"26/12/24\"", "\"A-2\"", "", "", "", "", "", "", "", "", "", "x"}) +
                                  "\r\n" + line({"\"26/12/24\"", "\"A-3\""}) + "\r\n");
  const auto [message, error] = field_error_report(qv::merge_in_all);
  EXPECT_NE(message.find("Invalid Mail-Merge data detected - Press any key for error type..."), std::string::npos);
  // The 50 characters end inside "(line", so the text is checked from the first column without the
  // line number.
  EXPECT_EQ(error.substr(0, 50), " Expected numeric data for blank - Quantity 1 (lin");
  EXPECT_TRUE(stored_copies().empty());
  EXPECT_FALSE(q().merge.active());
}

TEST_F(MergeScenario, InAllStoresEveryLineAndALineCutShortIsBad) {
  use_invoice();
  // Covers two line ends, a bare \n and \r\r\n; both must close a line without adding a record or
  // spoiling the last field.
  s.write_file("INVOICE.FEA", line({"\"26/12/24\"", "\"A-1\""}) + "\n" + line({"", "\"A-2\""}) + "\r\r\n");
  command(qv::merge_in_all);
  EXPECT_EQ(stored_copies().size(), 2u);
  // Only two fields and one comma: the line ends where the third blank, Customer number, is due.
  // The count of 2 afterwards shows that nothing was added.
  s.write_file("INVOICE.FEA", "\"26/12/24\",\"A-3\"\r\n");
  const auto [message, error] = field_error_report(qv::merge_in_all);
  EXPECT_EQ(error.substr(0, 50), " Delimiter not found for blank - Customer number (");
  EXPECT_EQ(stored_copies().size(), 2u);
}

TEST_F(MergeScenario, InCurrentTakesOneLineEachTimeThenSaysThereIsNoMore) {
  use_invoice();
  // The last line has no line end and must still count as a line. Merging stays active even after
  // A-3; only the fourth call finds the end and closes it.
  s.write_file("INVOICE.FEA", line({"", "\"A-1\""}) + "\n" + line({"", "\"A-2\""}) + "\r\n" + line({"", "\"A-3\""}));
  for (const char* number : {"A-1", "A-2", "A-3"}) {
    command(qv::merge_in_current);
    EXPECT_STREQ(q().copy.value(q().blanks[blank_named("Invoice number")].data_offset()), number);
    EXPECT_TRUE(q().merge.active());
  }
  EXPECT_NE(prompt_line_at_first_key(qv::merge_in_current, "Enter").find("No more Mail-Merge data available."),
            std::string::npos);
  EXPECT_FALSE(q().merge.active());
}

TEST_F(MergeScenario, InCurrentPassesOverALineTooLongAsOneBadLine) {
  use_invoice();
  s.write_file("INVOICE.FEA", line({"", "\"" + std::string(5000, 'x') + "\""}) + "\r\n" + line({"", "\"A-2\""}) + "\r\n");
  const auto [message, error] = field_error_report(qv::merge_in_current);
  EXPECT_EQ(error.substr(0, 42), " Line longer than 4095 characters (line 1)");
  EXPECT_STREQ(q().copy.value(q().blanks[blank_named("Invoice number")].data_offset()), "");
  // The next call must begin at the second line. If the reader had stopped at the limit, the rest
  // of the x characters would be taken as a line of their own.
  command(qv::merge_in_current);
  EXPECT_STREQ(q().copy.value(q().blanks[blank_named("Invoice number")].data_offset()), "A-2");
}

TEST_F(MergeScenario, OutAllThatCannotWriteKeepsTheOldFileAndSaysWhy) {
  use_invoice();
  save_copy_with({{"Invoice number", "A-1"}});
  s.write_file("INVOICE.FEA", "the old file\r\n");
  // A directory under the temporary name makes opening it for writing fail whatever the user's
  // rights, which a read-only file would not do for root.
  std::filesystem::create_directory(s.dir() / "INVOICE.FEA.tmp");  // where the new file would go
  const std::string said = prompt_line_at_first_key(qv::merge_out_all, "Enter");
  EXPECT_NE(said.find("Error writing the Mail-Merge data file: Is a directory"), std::string::npos) << said;
  EXPECT_EQ(s.read_file("INVOICE.FEA"), "the old file\r\n");
}

TEST_F(MergeScenario, OutAllWithoutCopiesLeavesAnEmptyFileAndTheCopyOnScreen) {
  use_invoice();
  s.write_file("INVOICE.FEA", "the old file\r\n");
  set("Invoice number", "typed");
  command(qv::merge_out_all);
  EXPECT_EQ(s.read_file("INVOICE.FEA"), "");
  EXPECT_STREQ(q().copy.value(q().blanks[blank_named("Invoice number")].data_offset()), "typed");
}

TEST_F(MergeScenario, OutCurrentAppendsTheCopyOnScreen) {
  use_invoice();
  s.write_file("INVOICE.FEA", "\"26/12/24\",\"A-1\"\r\n");
  set("Invoice number", "A-2");
  command(qv::merge_out_current);
  const std::string file = s.read_file("INVOICE.FEA");
  // The old line is 10 + 1 + 5 + 2 = 18 characters, so the new one starts at 18. The old line has
  // fewer fields than the form, yet appending leaves it as it is.
  EXPECT_EQ(file.substr(0, 18), "\"26/12/24\",\"A-1\"\r\n");
  EXPECT_EQ(file.substr(18, 8), ",\"A-2\",,") << "an empty first field is nothing before its comma";
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
}

}  // namespace

namespace {

TEST_F(MergeScenario, CodePage437FilesOnRequestAndEitherReadBack) {
  use_invoice();
  save_copy_with({{"Invoice number", "Caf\x82"}});
  // The setting stays on for the merge back in as well. A lone byte 0x82 is not valid UTF-8, so
  // finding it in the file shows that the value went out unconverted.
  q().merge.cp437_files = true;  // as --merge-cp437 sets it
  command(qv::merge_out_all);
  const std::string cp437_file = s.read_file("INVOICE.FEA");
  EXPECT_NE(cp437_file.find(",\"Caf\x82\","), std::string::npos);
  erase_stored_copies();
  command(qv::merge_in_all);
  ASSERT_EQ(stored_copies().size(), 1u);
  EXPECT_STREQ(stored_copies()[0].value(q().blanks[blank_named("Invoice number")].data_offset()), "Caf\x82");
}

}  // namespace

namespace copies_scenarios {
namespace {

TEST_F(CopiesScenario, MergeInAllKeepsOnlyAsManyCopiesAsTheFormKeeps) {
  select(two_blank_form("5"));
  open();
  std::string file;
  // Adding 10 keeps the last part of the date at two digits, 11 to 20.
  for (int i = 1; i <= 10; ++i) file += "\"C" + std::to_string(i) + "\",\"26/12/" + std::to_string(10 + i) + "\"\r\n";
  s.write_file("TEST.FEA", file);
  run(qv::merge_in_all);
  EXPECT_EQ(stored_records(), 6u) << "five copies and the default copy";
}

}  // namespace
}  // namespace copies_scenarios

namespace {

// On the custom screen the fields follow the screen, row by row: the
// customer number (row 3) comes before the invoice number (row 4), which
// the table puts first.
TEST_F(MergeScenario, OutCurrentOnTheCustomScreenWritesTheScreenOrder) {
  use_invoice(true);
  set("Invoice number", "N1");
  set("Customer number", "C1");
  command(qv::merge_out_current);
  const std::string file = s.read_file("INVOICE.FEA");
  // The leading comma belongs to an empty field that the screen puts before the customer number.
  EXPECT_EQ(file.substr(0, 10), ",\"C1\",\"N1\"") << file;
}

}  // namespace

namespace {

// The disk fills while In > All stores its copies: none of them stays, and
// the operator is told why.
TEST_F(MergeScenario, InAllOntoADiskThatFillsPartWayStoresNone) {
  // The disk limit is static and applies to the whole process, so a child process keeps it away
  // from the other tests. The child leaves through _exit, which skips the fixture's clean-up and
  // GoogleTest's reporting.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Installed before the copies are opened, with room to spare; the disk
    // fills once the merge file is written.
    platform::recman_test::FullDiskVfs::install(sqlite3_int64{1} << 40);
    use_invoice();
    // A failed ASSERT inside use_invoice returns only from that function, so the child has to
    // check for it before going on.
    if (HasFatalFailure()) ::_exit(200);
    std::string file;
    for (int i = 1; i <= 3000; ++i) file += line({"\"26/12/24\"", "\"A-" + std::to_string(i) + "\""}) + "\r\n";
    s.write_file("INVOICE.FEA", file);
    std::uintmax_t largest = 0;
    for (const char* side : {"INVOICE.FE", "INVOICE.FE-wal"}) {
      std::error_code missing;
      const std::uintmax_t size = std::filesystem::file_size(s.dir() / side, missing);
      if (!missing) largest = std::max(largest, size);
    }
    // Starting from the larger file leaves neither one over the limit already. The 256 KiB on top
    // is 262,144 bytes, about 87 for each of the 3,000 copies, so space runs out during the merge.
    platform::recman_test::FullDiskVfs::limit = static_cast<sqlite3_int64>(largest) + 256 * 1024;
    std::string said;
    s.then([&] { said = s.row(24); }).keys("Enter Enter Enter");
    s.call([&] { qv::merge_in_all(q()); });
    // Exit codes 0 to 199 give the number of copies left, 200 a failed set-up and 201 a wrong
    // message. The count is capped because an exit status keeps only 8 bits: 256 copies would
    // otherwise read as 0.
    if (said.find("Error while trying to add a new form copy to database") == std::string::npos) ::_exit(201);
    ::_exit(static_cast<int>(std::min<std::size_t>(stored_copies().size(), 199)));
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS means
  // anything.
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "copies stored (200 and over: the scenario went wrong)";
}

}  // namespace
