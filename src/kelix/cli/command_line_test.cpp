// kelix's arguments: what each gives, or why it is refused.
#include "kelix/cli/command_line.h"

#include <gtest/gtest.h>

namespace kelix {
namespace {

struct ArgsCase {
  std::string name;
  std::vector<std::string> args;
  std::string expected;  // "filter FILE any|cr", "help", or "error: ..."
};

std::string describe(const CommandLineResult& r) {
  if (!r.command) return "error: " + r.error;
  if (r.command->kind == CommandLine::Kind::help) return "help";
  return "filter " + r.command->form_file + (r.command->newline == NewlineMode::any ? " any" : " cr");
}

class CommandLineCases : public testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineCases, GiveTheirCommand) { EXPECT_EQ(describe(parse_command_line(GetParam().args)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Kelix, CommandLineCases,
    testing::Values(ArgsCase{"FilterAnyByDefault", {"--filter", "INVOICE.kxf"}, "filter INVOICE.kxf any"},
                    ArgsCase{"FilterWithEquals", {"--filter=a.kxf"}, "filter a.kxf any"},
                    ArgsCase{"NewlineCrFirst", {"--newline=cr", "--filter", "a.kxf"}, "filter a.kxf cr"},
                    ArgsCase{"NewlineAny", {"--filter", "a.kxf", "--newline=any"}, "filter a.kxf any"},
                    ArgsCase{"Help", {"--help"}, "help"},
                    ArgsCase{"Nothing", {}, "error: no command given"},
                    ArgsCase{"FilterWithoutFile", {"--filter"}, "error: --filter needs the form file to format onto"},
                    ArgsCase{"FilterFollowedByOption", {"--filter", "--newline=cr"},
                             "error: --filter needs the form file to format onto"},
                    ArgsCase{"FilterEqualsNothing", {"--filter="}, "error: --filter needs the form file to format onto"},
                    ArgsCase{"FilterTwice", {"--filter", "a", "--filter", "b"}, "error: --filter is given twice"},
                    ArgsCase{"NewlineTwice", {"--filter", "a", "--newline=cr", "--newline=cr"},
                             "error: --newline is given twice"},
                    ArgsCase{"NewlineUnknown", {"--filter", "a", "--newline=lf"},
                             "error: --newline takes any or cr, not \"lf\""},
                    ArgsCase{"NewlineAlone", {"--newline=cr"}, "error: --newline goes with --filter"},
                    ArgsCase{"UnknownOption", {"--filter", "a", "--fast"}, "error: unknown option --fast"},
                    ArgsCase{"StrayArgument", {"--filter", "a", "b"}, "error: unexpected argument \"b\""}),
    [](const testing::TestParamInfo<ArgsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelix
