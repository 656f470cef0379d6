#include <gtest/gtest.h>

#include "quorvel/shell/command_line.h"

namespace qv {
namespace {

struct CommandLineCase {
  std::vector<std::string> args;
  std::string data_dir;
  bool mono;
};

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
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    auto cl = parse_command_line(c.args);
    ASSERT_TRUE(cl.has_value());
    EXPECT_EQ(cl->data_dir, c.data_dir);
    EXPECT_EQ(cl->mono, c.mono);
  }
}

TEST(CommandLine, LongDirectoriesAreTakenWholeOrRefused) {
  std::string dir255(255, 'd');
  auto cl = parse_command_line({dir255});
  ASSERT_TRUE(cl.has_value());
  EXPECT_EQ(cl->data_dir, dir255 + "\\");
  EXPECT_FALSE(parse_command_line({std::string(256, 'd')}).has_value());
  EXPECT_FALSE(parse_command_line({std::string(256, 'd'), "mono"}).has_value());
}

TEST(ProgramOptions, PlatformOptionsAreTakenOut) {
  auto o = parse_program_options({"forms", "--lpt1=/dev/usb/lp0", "--quiet", "mono", "--drive=a=/mnt/forms"},
                                 nullptr);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.args, (std::vector<std::string>{"forms", "mono"}));
  EXPECT_EQ(o.terminal.lpt[0], "/dev/usb/lp0");
  EXPECT_TRUE(o.terminal.quiet);
  EXPECT_EQ(o.terminal.drives.at('A'), "/mnt/forms");
}

TEST(ProgramOptions, EnvironmentFirstCommandLineWins) {
  auto o = parse_program_options({"--lpt1=cmdline.prn"}, "--lpt1=env.prn --lpt2=\"|lp -d office -o raw\" --quiet");
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.terminal.lpt[0], "cmdline.prn");
  EXPECT_EQ(o.terminal.lpt[1], "|lp -d office -o raw");
  EXPECT_TRUE(o.terminal.quiet);
}

TEST(ProgramOptions, BadOptionsAreErrors) {
  for (const char* bad : {"--colour", "--lpt4=x", "--lpt1", "--lpt1=", "--drive=AB", "--quiet=yes", "--drive=1=/x"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(parse_program_options({bad}, nullptr).error, "");
  }
  EXPECT_NE(parse_program_options({}, "forms").error, "");
  auto o = parse_program_options({"--help", "--version"}, nullptr);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  // A lone "--" or "-x" is an ordinary word.
  EXPECT_EQ(parse_program_options({"--", "-x"}, nullptr).args.size(), 2u);
}

}  // namespace
}  // namespace qv
