// The form file: what is written reads back the same, and each damaged field
// is refused with its reason.
#include "kelix/formfile/form_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "kelix/engine/fixture_forms.h"
#include "records/kelix_form_file.h"

namespace kelix {
namespace {

using Bytes = std::vector<uint8_t>;
using Layout = records::KelixFormFileLayout;

EngineForm sample_form() {
  EngineForm f = fixture::engine_form({{3, 10, 5}, {5, 20, 6, 'N'}, {7, 1, 8, 'D', 'N'}}, {'C', 67});
  f.blanks[1].set_name("Amount");
  f.blanks[0].set_linked_form("OTHER");
  return f;
}

Bytes sample_file() {
  const EngineForm f = sample_form();
  // Leaves off the end record, because the encoder adds one itself; the file of 3 blanks holds 4
  // records.
  std::vector<records::BlankRecord> blanks(f.blanks.begin(), f.blanks.end() - 1);
  return records::encode_kelix_form_file(f.form, f.settings, blanks);
}

// Compares raw bytes, so fields the engine has no use for, such as the linked form, must survive
// too. The blanks include the end record, which must match the fixture's byte for byte.
TEST(FormFile, ReadsBackWhatWasWritten) {
  const EngineForm written = sample_form();
  const FormFileResult r = read_form_file(sample_file());
  ASSERT_TRUE(r.form) << r.error;
  EXPECT_EQ(r.form->form.bytes, written.form.bytes);
  EXPECT_EQ(r.form->settings.bytes, written.settings.bytes);
  ASSERT_EQ(r.form->blanks.size(), written.blanks.size());
  for (std::size_t i = 0; i < written.blanks.size(); ++i) EXPECT_EQ(r.form->blanks[i].bytes, written.blanks[i].bytes);
}

TEST(FormFile, HoldsTheFirst599BlanksAndTheEndRecord) {
  std::vector<records::BlankRecord> blanks;
  for (uint16_t row = 1; row <= 650; ++row) blanks.push_back(fixture::blank_record({row, 1, 2}));
  const Bytes file = records::encode_kelix_form_file(fixture::form_record({}), fixture::test_settings(), blanks);
  EXPECT_EQ(file.size(), Layout::file_size(599));
  const FormFileResult r = read_form_file(file);
  ASSERT_TRUE(r.form) << r.error;
  EXPECT_EQ(r.form->blanks.size(), 600u);
  EXPECT_EQ(r.form->blanks[598].row(), 599);
  EXPECT_EQ(r.form->blanks[599].length(), -1);
}

// One change to a sound file and the full reason the reader must give for it. `apply` may also
// change the length of the file.
struct Damage {
  std::string name;
  std::function<void(Bytes&)> apply;
  std::string error;
};

void set_byte(Bytes& b, std::size_t off, uint8_t v) { b[off] = v; }
// Words are stored low byte first: 600 is 0258h, so 58h goes to `off` and 02h to the byte after
// it.
void set_word(Bytes& b, std::size_t off, uint16_t v) {
  b[off] = static_cast<uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
// `i` counts from 0, while the messages count from 1: blank_at(1) is 234 + 90 = 324, the start of
// what they call blank 2.
std::size_t blank_at(std::size_t i) { return Layout::kBlanks + i * records::BlankRecord::kSize; }
// The cases add plain field offsets to these two, so moving a field within its record means
// changing the numbers in the table.
constexpr std::size_t kForm = Layout::kFormRecord, kSettings = Layout::kSettings;

class FormFileDamage : public testing::TestWithParam<Damage> {};

// Each case damages a fresh copy of the file, and no form may come back along with the reason.
TEST_P(FormFileDamage, IsRefusedWithItsReason) {
  Bytes file = sample_file();
  GetParam().apply(file);
  const FormFileResult r = read_form_file(file);
  EXPECT_FALSE(r.form);
  EXPECT_EQ(r.error, GetParam().error);
}

// The cases follow the order in which the reader checks: header, size, end record, catalog record,
// settings, blanks. As the reader stops at the first fault, a change must leave all earlier checks
// satisfied to reach the one it is meant for. EarlyEndRecord writes FFFFh into the length of the
// second blank, which reads as -1 and so turns it into an end record.
INSTANTIATE_TEST_SUITE_P(
    FormFile, FormFileDamage,
    testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "it is 0 bytes long, too short for a kelix form file"},
        Damage{"OtherFile", [](Bytes& b) { set_byte(b, 0, 'X'); }, "it is not a kelix form file (no KELIXFRM magic word)"},
        Damage{"ShortOtherFile", [](Bytes& b) { b.assign(20, 'x'); }, "it is not a kelix form file (no KELIXFRM magic word)"},
        Damage{"LaterVersion", [](Bytes& b) { set_word(b, 8, 2); },
               "it is a form file of version 2; this kelix reads version 1"},
        Damage{"OtherRecordSize", [](Bytes& b) { set_word(b, 12, 80); }, "its blank records are 80 bytes, not 90"},
        Damage{"ReservedWordSet", [](Bytes& b) { set_word(b, 14, 1); }, "its header's reserved word is not 0"},
        Damage{"TooManyBlanks", [](Bytes& b) { set_word(b, 10, 600); }, "it counts 600 blanks, more than 599"},
        Damage{"CutShort", [](Bytes& b) { b.pop_back(); },
               "it is 593 bytes long, but a form file of 3 blanks is 594 (cut short)"},
        Damage{"TrailingBytes", [](Bytes& b) { b.push_back(0); }, "it is 595 bytes long, but a form file of 3 blanks is 594"},
        Damage{"CountTooLow", [](Bytes& b) {
                 // Lowering the count alone would fail the size check. Dropping the last 90 bytes
                 // too gives 504, which is right for 2 blanks (234 + 3 * 90), so the reader gets
                 // as far as finding the third blank where the end record belongs.
                 set_word(b, 10, 2);
                 b.resize(b.size() - 90);
               }, "the record after the last blank is not the end record"},
        Damage{"EarlyEndRecord", [](Bytes& b) { set_word(b, blank_at(1) + 8, 0xFFFF); },
               "an end record follows blank 1, but the header counts 3 blanks"},
        Damage{"FormNameUnended", [](Bytes& b) { std::fill_n(b.begin() + kForm, 9, 'A'); },
               "the form name is not ended by a NUL byte"},
        Damage{"FormNameEmpty", [](Bytes& b) { set_byte(b, kForm, 0); }, "the form name is empty"},
        Damage{"FormNameWithSlash", [](Bytes& b) { set_byte(b, kForm + 1, '/'); },
               "the form name \"T/STFORM\" holds \"/\""},
        Damage{"DescriptionUnended", [](Bytes& b) { std::fill_n(b.begin() + kForm + 9, 41, 'd'); },
               "the form description is not ended by a NUL byte"},
        Damage{"LineSpacing", [](Bytes& b) { set_byte(b, kForm + 50, 'X'); }, "line spacing \"X\" is not one of N C"},
        Damage{"CharSpacing", [](Bytes& b) { set_byte(b, kForm + 51, 0); }, "character spacing byte 0 is not one of N C"},
        Damage{"FeedType", [](Bytes& b) { set_byte(b, kForm + 54, 'Z'); }, "feed type \"Z\" is not one of H S C"},
        Damage{"CopiesToKeep", [](Bytes& b) { set_byte(b, kForm + 58, 'x'); },
               "the copies to keep \"x\" are not up to 5 digits"},
        Damage{"CustomScreenFlag", [](Bytes& b) { set_byte(b, kForm + 64, 7); },
               "the custom screen flag byte 7 is neither 0 nor 1"},
        Damage{"CustomPrintingFlag", [](Bytes& b) { set_byte(b, kForm + 65, '1'); },
               "the custom printing flag \"1\" is neither 0 nor 1"},
        Damage{"CursorLine", [](Bytes& b) { set_word(b, kSettings + 2, 40); }, "the cursor lines 6 and 40 are not both 0 to 31"},
        Damage{"DisplaySegment", [](Bytes& b) { set_word(b, kSettings + 18, 0xA000); },
               "the display segment 40960 is neither B800h nor B000h"},
        Damage{"OutputMethod", [](Bytes& b) { set_word(b, kSettings + 20, 4); }, "the screen output method 4 is not 1, 2 or 3"},
        Damage{"PrinterNameUnended", [](Bytes& b) { std::fill_n(b.begin() + kSettings + 22, 9, 'P'); },
               "the printer name is not ended by a NUL byte"},
        Damage{"SequenceUnended", [](Bytes& b) { std::fill_n(b.begin() + kSettings + 31 + 50, 10, 27); },
               "printer control sequence 5 is not ended by the byte 254 within its 10 bytes"},
        Damage{"CarriageReturnFlag", [](Bytes& b) { set_byte(b, kSettings + 141, 0); },
               "the carriage-return flag byte 0 is not a letter"},
        Damage{"BlankLength", [](Bytes& b) { set_word(b, blank_at(0) + 8, 1200); },
               "blank 1 (line 3, position 10): length 1200 is outside 0 to 999"},
        Damage{"BlankOrder", [](Bytes& b) { set_word(b, blank_at(1), 1); },
               "blank 2 (line 1, position 20) comes after blank 1 (line 3, position 10) in the layout"},
        Damage{"BlankName", [](Bytes& b) { std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(blank_at(2)) + 17, 41, 'n'); },
               "the name of blank 3 is not ended by a NUL byte"}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// The first path fails in open and gives the system's error text. The second opens, being a
// directory, and is turned down by the file type check.
TEST(FormFile, UnreadableFileGivesTheSystemsReason) {
  EXPECT_EQ(load_form_file("/nonexistent/INVOICE.kxf").error, "No such file or directory");
  EXPECT_EQ(load_form_file("/").error, "it is not a regular file");
}

TEST(FormFile, LoadsFromDisk) {
  // The process number in the name keeps test runs that happen at the same time from using one
  // another's file.
  const auto path = std::filesystem::temp_directory_path() / ("kelix_form_file_test_" + std::to_string(::getpid()) + ".kxf");
  const Bytes file = sample_file();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read back.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const FormFileResult r = load_form_file(path.string());
  // Removed ahead of the assertion, which would leave the test on failure and the file on disk.
  std::filesystem::remove(path);
  ASSERT_TRUE(r.form) << r.error;
  // Three blanks and the end record.
  EXPECT_EQ(r.form->blanks.size(), 4u);
}

}  // namespace
}  // namespace kelix
