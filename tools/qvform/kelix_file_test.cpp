// The print formatter's form file of a built form: its settings as quorvel
// hands them over, and the files it cannot do without.
#include "tools/qvform/kelix_file.h"

#include <gtest/gtest.h>

#include "kelix/formfile/form_file.h"
#include "records/kelix_form_file.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace formtext {
namespace {

const std::string kLabel =
    "form LABEL\n"
    "feed-type S\n"
    "blank 3 5 30 \"Ship to\" L Y Y E\n"
    "blank 4 5 30 \"Street\" L N N E\n";

// Sequence 9 (reset) 27 64, sequence 10 holding a NUL, margins and port.
const std::string kConfig = "\n\n\n\n27 50\n\n27 80\n\n\n27 64\n27 0 1\nY\n-2\n5\n2\n";

// Works on the session's own file system and record manager, so it finds the form and files the
// test has put there.
KelixFileResult make(harness::Session& s, std::string_view driver = "") {
  return make_kelix_form_file(s.machine().fs(), s.machine().recman(), "LABEL", driver);
}

// Each sequence has a slot of 10 bytes: sequence 9 starts 90 bytes after kSequences.
const uint8_t* sequence(const records::SettingsBlock& b, int n) {
  return b.data() + records::SettingsBlock::kSequences + static_cast<std::size_t>(n) * 10;
}

TEST(KelixFormFile, CarriesTheFormAndTheSettingsOfDefaultPtr) {
  harness::Session s;
  ASSERT_TRUE(build_form_text(s.machine().recman(), "", kLabel).ok);
  s.write_file("DEFAULT.PTR", kConfig);
  const KelixFileResult r = make(s);
  ASSERT_TRUE(r.bytes) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  const kelix::FormFileResult read = kelix::read_form_file(*r.bytes);
  ASSERT_TRUE(read.form) << read.error;
  EXPECT_EQ(read.form->form.name(), "LABEL");
  EXPECT_EQ(read.form->form.feed_type(), 'S');
  // The two blanks of kLabel and the end record.
  ASSERT_EQ(read.form->blanks.size(), 3u);
  // Index 1 is "Street", whose flags L N N E are type, print, key and origin.
  EXPECT_EQ(read.form->blanks[1].print_flag(), 'N');

  const records::SettingsBlock& b = read.form->settings;
  const records::ScreenConfig screen = records::ScreenConfig::colour_defaults();
  // The settings block opens with the 22 bytes of the screen configuration.
  EXPECT_EQ(std::vector<uint8_t>(b.bytes.begin(), b.bytes.begin() + 22),
            std::vector<uint8_t>(screen.bytes.begin(), screen.bytes.end()));
  // kConfig holds no printer name, so this is the default one.
  EXPECT_EQ(b.text(records::SettingsBlock::kPrinterName, 9), "EPSON");
  // 0xFE ends a sequence. Sequence 10 shows why a NUL could not: its zero byte is data and must
  // come through between 27 and 1.
  EXPECT_EQ(std::vector<uint8_t>(sequence(b, 9), sequence(b, 9) + 3), (std::vector<uint8_t>{27, 64, 0xFE}));
  EXPECT_EQ(std::vector<uint8_t>(sequence(b, 10), sequence(b, 10) + 4), (std::vector<uint8_t>{27, 0, 1, 0xFE}));
  EXPECT_EQ(b.bytes[records::SettingsBlock::kCrFlag], 'Y');
  // The negative margin checks that the value keeps its sign through the 16-bit field.
  EXPECT_EQ(b.i16(records::SettingsBlock::kTopMargin), -2);
  EXPECT_EQ(b.i16(records::SettingsBlock::kLeftMargin), 5);
  EXPECT_EQ(b.i16(records::SettingsBlock::kPort), 2);
}

TEST(KelixFormFile, ChosenDriverNamesThePrinter) {
  harness::Session s;
  ASSERT_TRUE(build_form_text(s.machine().recman(), "", kLabel).ok);
  // The comment line in front must not count as a configuration line. If it did, every sequence
  // would move by one and the check of sequence 9 below would fail.
  s.write_file("EPSONFX.DRV", "; Epson FX\n" + kConfig);
  const KelixFileResult r = make(s, "EPSONFX");
  ASSERT_TRUE(r.bytes) << r.error;
  // The settings are copied, because the result they come from is a temporary that is gone after
  // this statement.
  const records::SettingsBlock b = kelix::read_form_file(*r.bytes).form->settings;
  EXPECT_EQ(b.text(records::SettingsBlock::kPrinterName, 9), "EPSONFX");
  EXPECT_EQ(sequence(b, 9)[1], 64);
}

TEST(KelixFormFile, WithoutDefaultPtrThePrinterGetsNoSequences) {
  harness::Session s;
  ASSERT_TRUE(build_form_text(s.machine().recman(), "", kLabel).ok);
  s.machine().fs().remove("DEFAULT.PTR");
  const KelixFileResult r = make(s);
  ASSERT_TRUE(r.bytes) << r.error;
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "there is no DEFAULT.PTR here: the printer gets no control sequences");
  const records::SettingsBlock b = kelix::read_form_file(*r.bytes).form->settings;
  // Sequences 0 to 10 all start with the end mark, so they are empty.
  for (int n = 0; n < 11; ++n) EXPECT_EQ(sequence(b, n)[0], 0xFE) << "sequence " << n;
}

TEST(KelixFormFile, RefusesWhatItCannotRead) {
  harness::Session s;
  ASSERT_TRUE(build_form_text(s.machine().recman(), "", kLabel).ok);
  EXPECT_EQ(make(s, "NONE").error, "there is no driver file NONE.DRV here");
  // 300 does not fit in a byte, whose largest value is 255.
  s.write_file("DEFAULT.PTR", "27 300\n");
  EXPECT_EQ(make(s).error, "DEFAULT.PTR holds a value that is not a byte or a 16-bit number");
  // The bad DEFAULT.PTR from above is still there, but the form is exported first, so the missing
  // layout is what gets reported.
  EXPECT_EQ(make_kelix_form_file(s.machine().fs(), s.machine().recman(), "OTHER", "").error,
            "there is no layout OTHER.FEL");
}

}  // namespace
}  // namespace formtext
