/*
 * Checks how command line words and the environment's option text are read, up to the choice of a
 * database schema. The tests call the parsers directly on word lists and compare the resulting
 * fields, with tables of cases where one rule has many forms. The schema test runs
 * parse_program_options, parse_command_line and settle_database in turn, each fed by the one
 * before. It is also the one test that creates directories, under the system's temporary
 * directory, and it removes them at its end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>

#include "quorvel/shell/command_line.h"

namespace qv {
namespace {

// A case holds the whole word list, because the meaning of a word depends on its position and on
// how many words there are.
struct CommandLineCase {
  std::vector<std::string> args;
  std::string data_dir;
  bool mono;
};

// The rows with mono show the effect of position: alone it is the switch, but with a word after
// it, it becomes the directory mono\. In the row with three words the third has no effect, and
// "colour" in second place leaves the switch off.
TEST(CommandLine, DirectoryAndMonoSwitch) {
  const CommandLineCase cases[] = {
      {{}, "", false},
      {{"mono"}, "", true},
      {{"MONOCHROME"}, "", true},
      {{"D:\\FORMS", "mono"}, "D:\\FORMS\\", true},
      {{"mono", "X"}, "mono\\", false},
      {{"A"}, "A:", false},
      {{"A:"}, "A:", false},
      {{"forms\\"}, "forms\\", false},
      {{"forms"}, "forms\\", false},
      {{"/home/me/forms/"}, "/home/me/forms/", false},
      {{"forms", "colour", "ignored"}, "forms\\", false},
      {{"mon"}, "mon\\", false},
      {{""}, "", false},
  };
  for (const auto& c : cases) {
    // The trace names the failing row by its first word, and a row without words needs a label of
    // its own.
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    auto cl = parse_command_line(c.args);
    // This must stop the test on a refusal, since the next lines dereference cl.
    ASSERT_TRUE(cl.has_value());
    EXPECT_EQ(cl->data_dir, c.data_dir);
    EXPECT_EQ(cl->mono, c.mono);
  }
}

TEST(CommandLine, DesignNamesTheFormAndLeavesTheOtherWords) {
  auto cl = parse_command_line({"--design=ORDER", "forms", "mono"});
  ASSERT_TRUE(cl.has_value());
  EXPECT_EQ(cl->design_form, "ORDER");
  EXPECT_EQ(cl->data_dir, "forms\\");
  EXPECT_TRUE(cl->mono);
  // Both ends of the length rule are tried: no name at all, and one of 11 characters where 8 are
  // allowed.
  EXPECT_FALSE(parse_command_line({"--design="}).has_value());
  EXPECT_FALSE(parse_command_line({"--design=TOOLONGNAME"}).has_value());
  // The design word has to come through in args unchanged, or parse_command_line would never see
  // it, while --quiet is consumed.
  const ProgramOptions options = parse_program_options({"--quiet", "--design=ORDER", "forms"}, nullptr);
  EXPECT_TRUE(options.error.empty());
  EXPECT_EQ(options.args, (std::vector<std::string>{"--design=ORDER", "forms"}));
}

TEST(CommandLine, MergeCp437IsTheProgramsOwnWordAnywhere) {
  // The option stands between the two other words on purpose: it must not count as a position, so
  // forms stays the first word and mono the second.
  auto cl = parse_command_line({"forms", "--merge-cp437", "mono"});
  ASSERT_TRUE(cl.has_value());
  EXPECT_TRUE(cl->merge_cp437);
  EXPECT_EQ(cl->data_dir, "forms\\");
  EXPECT_TRUE(cl->mono);
  EXPECT_FALSE(parse_command_line({"forms"})->merge_cp437);
  const ProgramOptions options = parse_program_options({"--quiet", "--merge-cp437", "forms"}, nullptr);
  EXPECT_TRUE(options.error.empty());
  EXPECT_EQ(options.args, (std::vector<std::string>{"--merge-cp437", "forms"}));
}

// The limit is tried from both sides. 255 characters are taken and still get their backslash,
// which makes 256, while an argument of 256 is refused with or without a second word.
TEST(CommandLine, LongDirectoriesAreTakenWholeOrRefused) {
  std::string dir255(255, 'd');
  auto cl = parse_command_line({dir255});
  ASSERT_TRUE(cl.has_value());
  EXPECT_EQ(cl->data_dir, dir255 + "\\");
  EXPECT_FALSE(parse_command_line({std::string(256, 'd')}).has_value());
  EXPECT_FALSE(parse_command_line({std::string(256, 'd'), "mono"}).has_value());
}

// One directory argument as the operator types it: what data directory it
// names, or that it is refused (the usage text and exit status 2).
struct DirectoryArgumentCase {
  // The name becomes the last part of the test's name, so it must be unique in the table and hold
  // just letters and digits.
  const char* name;
  std::string arg;
  std::optional<std::string> data_dir;  // nothing: refused
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const DirectoryArgumentCase& c, std::ostream* os) { *os << c.name; }

class DirectoryArgument : public ::testing::TestWithParam<DirectoryArgumentCase> {};

TEST_P(DirectoryArgument, NamesADirectoryOrIsRefused) {
  const DirectoryArgumentCase& c = GetParam();
  std::string error;
  auto cl = parse_command_line({c.arg}, &error);
  // After this line cl and the expected directory are either both there or both missing, which the
  // dereferences further down rely on.
  ASSERT_EQ(cl.has_value(), c.data_dir.has_value()) << error;
  if (!cl) {
    EXPECT_NE(error, "");
    return;
  }
  EXPECT_EQ(cl->data_dir, *c.data_dir);
  // The catalog's name holds ":" only as the drive's: a letter and ":" in front.
  const std::string catalog = cl->data_dir + "FORM.FEX";
  // For D:FORMS the catalog is D:FORMS\FORM.FEX, with its colon at index 1 and none from index 2
  // on. A name without a colon, such as .\FORM.FEX, has nothing more to prove.
  const std::size_t colon = catalog.find(':');
  if (colon != std::string::npos) {
    EXPECT_EQ(colon, 1u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(catalog[0])));
    EXPECT_EQ(catalog.find(':', 2), std::string::npos);
  }
}

// The two separators stay single characters, since a second one must not be added, and the small
// letter keeps its case.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, DirectoryArgument,
    ::testing::Values(DirectoryArgumentCase{"Dot", ".", ".\\"},
                      DirectoryArgumentCase{"DotDot", "..", "..\\"},
                      DirectoryArgumentCase{"Slash", "/", "/"},
                      DirectoryArgumentCase{"Backslash", "\\", "\\"},
                      DirectoryArgumentCase{"UpperCaseLetter", "A", "A:"},
                      DirectoryArgumentCase{"LowerCaseLetter", "a", "a:"},
                      DirectoryArgumentCase{"LetterAndColon", "D:", "D:"},
                      DirectoryArgumentCase{"DriveAndDirectory", "D:FORMS", "D:FORMS\\"},
                      DirectoryArgumentCase{"Digit", "1", std::nullopt},
                      DirectoryArgumentCase{"Hash", "#", std::nullopt},
                      DirectoryArgumentCase{"Colon", ":", std::nullopt},
                      DirectoryArgumentCase{"NameEndingInColon", "forms:", std::nullopt},
                      DirectoryArgumentCase{"ColonAfterTheDrive", "D:FORMS:", std::nullopt},
                      DirectoryArgumentCase{"ColonInsideAPath", "/srv/a:b", std::nullopt}),
    [](const ::testing::TestParamInfo<DirectoryArgumentCase>& info) { return std::string(info.param.name); });

TEST(ProgramOptions, PlatformOptionsAreTakenOut) {
  auto o = parse_program_options({"forms", "--lpt1=/dev/usb/lp0", "--quiet", "mono", "--drive=a=/mnt/forms"},
                                 nullptr);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.args, (std::vector<std::string>{"forms", "mono"}));
  // Port numbers start at 1 and slots at 0, so --lpt1 lands in lpt[0].
  EXPECT_EQ(o.terminal.lpt[0], "/dev/usb/lp0");
  EXPECT_TRUE(o.terminal.quiet);
  EXPECT_EQ(o.terminal.drives.at('A'), "/mnt/forms");
}

TEST(ProgramOptions, EnvironmentFirstCommandLineWins) {
  // LPT1 is set in both places, so the command line's value must replace the other. LPT2 and
  // --quiet come from the environment alone and must survive, the quoted command as one word
  // without its quotes.
  auto o = parse_program_options({"--lpt1=cmdline.prn"}, "--lpt1=env.prn --lpt2=\"|lp -d office -o raw\" --quiet");
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.terminal.lpt[0], "cmdline.prn");
  EXPECT_EQ(o.terminal.lpt[1], "|lp -d office -o raw");
  EXPECT_TRUE(o.terminal.quiet);
}

TEST(ProgramOptions, BadOptionsAreErrors) {
  // Each word breaks a rule of its own: unknown name, port out of range, no value, empty value,
  // drive without a directory, value on a plain switch, and a digit as drive letter.
  for (const char* bad : {"--colour", "--lpt4=x", "--lpt1", "--lpt1=", "--drive=AB", "--quiet=yes", "--drive=1=/x"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(parse_program_options({bad}, nullptr).error, "");
  }
  // A plain word is an argument on the command line but an error in the environment text.
  EXPECT_NE(parse_program_options({}, "forms").error, "");
  auto o = parse_program_options({"--help", "--version"}, nullptr);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  // A lone "--" or "-x" is an ordinary word.
  EXPECT_EQ(parse_program_options({"--", "-x"}, nullptr).args.size(), 2u);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(ProgramOptions, TheDatabaseAndSchemaComeFromTheEnvironmentAndTheCommandLineWins) {
  // The database value has equals signs and a blank inside it. It stays whole because of the
  // quotes and because the split is at the first equals sign.
  auto o = parse_program_options({"forms", "--schema=front"},
                                 "--database=\"host=/run/pg dbname=shop\" --schema=back");
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.args, std::vector<std::string>{"forms"});
  EXPECT_EQ(o.terminal.database.url, "host=/run/pg dbname=shop");
  EXPECT_EQ(o.terminal.database.schema, "front");
}

TEST(ProgramOptions, ABadServerAddressIsRefusedWithoutShowingThePassword) {
  auto o = parse_program_options({"--database=mysql://clerk:s3cret@db/shop"}, nullptr);
  EXPECT_NE(o.error, "");
  // The error text may describe the address but must not repeat its password.
  EXPECT_EQ(o.error.find("s3cret"), std::string::npos) << o.error;
  auto bare = parse_program_options({"--database=shop"}, nullptr);
  EXPECT_NE(bare.error, "");
}

TEST(ProgramOptions, TheSchemaIsNamedAfterTheDataDirectory) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("qv_schema_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Front Office");
  struct Case {
    std::vector<std::string> args;
    std::string schema;
  };
  // The rows cover a named directory, no directory, where the working directory's own name is
  // used, a drive letter resolved through --drive, and an explicit schema that beats the
  // directory's name.
  for (const Case& c : std::vector<Case>{{{"Front Office"}, "Front Office"},
                                         {{}, root.filename().string()},
                                         {{"A:"}, "Front Office"},
                                         {{"--schema=shop", "Front Office"}, "shop"}}) {
    std::vector<std::string> words = c.args;
    words.push_back("--database=postgresql:///shop");
    words.push_back("--drive=A=" + (root / "Front Office").string());
    ProgramOptions o = parse_program_options(words, nullptr);
    ASSERT_EQ(o.error, "");
    // parse_command_line gets o.args and not words, since the platform options left in words would
    // be taken for directories.
    auto cl = parse_command_line(o.args);
    ASSERT_TRUE(cl);
    EXPECT_EQ(settle_database(o, *cl, root.string()), "");
    EXPECT_EQ(o.terminal.database.schema, c.schema) << (c.args.empty() ? "(none)" : c.args.back());
  }
  ProgramOptions files_only = parse_program_options({"--schema=shop"}, nullptr);
  EXPECT_NE(settle_database(files_only, CommandLine{}, root.string()), "") << "a schema without a server";
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qv
