/*
 * Checks parse_options from both sides: a table of command lines that must be refused with a given
 * message, and two lines that must be accepted with their values in the right fields. Each table
 * row becomes a test of its own through the parameterized fixture. Nothing here opens a file or a
 * database itself; only the returned Options and the error text are looked at.
 */
#include "preview_options.h"

#include <gtest/gtest.h>

namespace qvpreview {
namespace {

// `name` becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores. `message` need only be the beginning of the expected error.
struct BadLine {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLine. It makes reports show the row's name instead of raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

// A row must pass every check that runs before the one it aims at. BlanksWithoutForm, for example,
// carries --text so that the missing output is not reported first. The last two messages come from
// the platform helpers, not from parse_options.
const BadLine kBadLines[] = {
    {"NoJob", {"-o", "out.pdf"}, "no job file given"},
    {"NoOutput", {"job.prn"}, "give -o OUT.pdf, -o OUT.png or --text"},
    {"OutputFlagWithoutFile", {"job.prn", "-o"}, "-o needs an output file"},
    {"UnknownOption", {"job.prn", "--colour", "-o", "x.pdf"}, "unknown option --colour"},
    {"TwoJobs", {"a.prn", "b.prn", "-o", "x.pdf"}, "more than one job file: a.prn and b.prn"},
    {"PrinterFamilyUnknown", {"job.prn", "--text", "--printer=48pin"}, "--printer must be 9pin or 24pin"},
    {"WidthNotANumber", {"job.prn", "--text", "--width=wide"}, "--width must be a width in inches"},
    {"WidthZero", {"job.prn", "--text", "--width=0"}, "--width must be a width in inches"},
    {"OffsetWithoutComma", {"job.prn", "--text", "--offset=1"}, "--offset must be X,Y in inches"},
    {"OffsetNotNumbers", {"job.prn", "--text", "--offset=a,b"}, "--offset must be X,Y in inches"},
    {"ScanDpiTooSmall", {"job.prn", "--text", "--dpi=1"}, "--dpi must be the scan's resolution"},
    {"ResolutionTooLarge", {"job.prn", "-o", "x.png", "--resolution=100000"}, "--resolution must be"},
    {"BlanksWithoutForm", {"job.prn", "--text", "--blanks"}, "--blanks needs --form=NAME"},
    {"OutputOverTheJob", {"job.prn", "-o", "job.prn"}, "the output would overwrite the job"},
    {"OutputOverTheScan", {"job.prn", "-o", "s.png", "--background=s.png"},
     "the output would overwrite the background"},
    {"DatabaseWithoutForm", {"job.prn", "--text", "--database=dbname=shop"}, "--database is where --form's files are"},
    {"DatabaseNotAServer", {"job.prn", "--text", "--form=A", "--database=shop"}, "\"shop\" is neither"},
    {"SchemaWithoutDatabase", {"job.prn", "--text", "--form=A", "--schema=shop"}, "--schema names a schema"},
};

class CommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(CommandLine, IsRefusedWithAClearMessage) {
  std::string error;
  EXPECT_FALSE(parse_options(GetParam().args, &error).has_value());
  // rfind from position 0 matches only at the start, so the width rows can leave out the limits
  // that end the real message.
  EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
}

// The tests are listed as Bad/CommandLine, apart from the plain CommandLine tests below, with
// names ending in /NoJob and so on.
INSTANTIATE_TEST_SUITE_P(Bad, CommandLine, testing::ValuesIn(kBadLines),
                         [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(CommandLine, EveryOptionIsTaken) {
  std::string error;
  const auto o = parse_options({"job.prn", "-o", "out.png", "--driver=EPSONFX.DRV", "--dir=forms", "--form=INVOICE",
                                "--printer=24pin", "--width=14.875", "--background=scan.png", "--offset=0.25,-0.5",
                                "--dpi=600", "--resolution=200", "--grid", "--blanks", "--text"},
                               &error);
  // Must be an ASSERT: the lines below dereference `o`, which is empty after a refusal.
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->job, "job.prn");
  EXPECT_EQ(o->output, "out.png");
  EXPECT_EQ(o->driver, "EPSONFX.DRV");
  EXPECT_EQ(o->dir, "forms");
  EXPECT_EQ(o->form, "INVOICE");
  EXPECT_EQ(o->family, qv::preview::PrinterFamily::kTwentyFourPin);
  // The optional is dereferenced directly, which relies on --width being in the arguments above.
  EXPECT_DOUBLE_EQ(*o->width_in, 14.875);
  EXPECT_EQ(o->background, "scan.png");
  EXPECT_DOUBLE_EQ(o->offset_x_in, 0.25);
  EXPECT_DOUBLE_EQ(o->offset_y_in, -0.5);
  EXPECT_DOUBLE_EQ(o->scan_dpi, 600);
  EXPECT_DOUBLE_EQ(o->resolution, 200);
  EXPECT_TRUE(o->grid && o->blanks && o->text);
}

// No --schema is given, so the last folder of /srv/shop/forms supplies "forms"; the "shop" in the
// URL is not used for it.
TEST(CommandLine, TheFormsSchemaIsNamedAfterTheDirectory) {
  std::string error;
  const auto o = parse_options({"job.prn", "--text", "--form=INVOICE", "--dir=/srv/shop/forms",
                                "--database=postgresql://clerk@db/shop"},
                               &error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->database.url, "postgresql://clerk@db/shop");
  EXPECT_EQ(o->database.schema, "forms");
}

}  // namespace
}  // namespace qvpreview
