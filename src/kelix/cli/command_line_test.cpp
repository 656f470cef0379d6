// kelix's arguments: what each gives, or why it is refused.
#include "kelix/cli/command_line.h"

#include <gtest/gtest.h>

namespace kelix {
namespace {

// A row names its test, gives the arguments as they stand after the program name, and spells the
// whole outcome as describe() renders it. The name ends up in the googletest name, so it has to be
// unique among the rows and hold only letters, digits and underscores.
struct ArgsCase {
  std::string name;
  std::vector<std::string> args;
  std::string expected;  // "filter FILE any|cr", "help", or "error: ..."
};

// Flattens a result into one string, so that a single comparison covers the kind, the options that
// matter for it and the text of a refusal. The wording is a contract with the table below:
// changing it here means changing the expected strings too.
std::string describe(const CommandLineResult& r) {
  // A refusal carries no command, so it has to be sorted out before the optional is dereferenced.
  if (!r.command) return "error: " + r.error;
  const CommandLine& c = *r.command;
  switch (c.kind) {
    case CommandLine::Kind::help: return "help";
    case CommandLine::Kind::install: {
      // Newline mode and idle time are written even when they hold their defaults, so an empty
      // argument list shows them: "install any idle 2000". Foreground, ports and listening appear
      // only when set.
      std::string d = std::string("install") + (c.foreground ? " foreground" : "") +
                      (c.newline == NewlineMode::any ? " any" : " cr") + " idle " + std::to_string(c.idle_ms);
      // The array counts from 0 and the ports from 1: a sink at index 2 is shown as lpt3. Ports
      // left empty are skipped, so a row also proves that no other port was set.
      for (std::size_t i = 0; i < 3; ++i) {
        if (!c.port_sinks[i].empty()) d += " lpt" + std::to_string(i + 1) + "=" + c.port_sinks[i];
      }
      // 0 stands for not listening, and --listen=0 is refused, so leaving it out here hides no
      // accepted value.
      if (c.listen_port) d += " listen " + std::to_string(c.listen_port);
      return d;
    }
    // The plain commands show their kind alone. An option wrongly accepted beside one would not be
    // visible in this string, which is why the table expects an error for rows such as "status
    // --lpt1=x".
    case CommandLine::Kind::status: return "status";
    case CommandLine::Kind::on: return "on";
    case CommandLine::Kind::off: return "off";
    case CommandLine::Kind::advance: return "advance";
    case CommandLine::Kind::stop: return "stop";
    case CommandLine::Kind::print: return "print " + c.print_file;
    case CommandLine::Kind::host: return "host";
    case CommandLine::Kind::panel: return "panel";
    // Leaves the switch for the return below it. A kind added without its own case would end up
    // there as well and be described as a filter.
    case CommandLine::Kind::filter: break;
  }
  return "filter " + r.command->form_file + (r.command->newline == NewlineMode::any ? " any" : " cr");
}

// Needs no members; it only ties the test to its parameter type.
class CommandLineCases : public testing::TestWithParam<ArgsCase> {};

// Accepted and refused arguments go through the same comparison, so a row expecting an error fails
// if a command comes back, and the other way round.
TEST_P(CommandLineCases, GiveTheirCommand) { EXPECT_EQ(describe(parse_command_line(GetParam().args)), GetParam().expected); }

// The refusals pin exact wording as well as the decision. Some rows fix less obvious rules:
// --newline may stand on either side of --filter, repeating it is an error even with the same
// value, and an option following --filter is not taken for its file name. The function at the end
// turns the row's name into the test's name, so a failure points to its row.
INSTANTIATE_TEST_SUITE_P(
    Kelix, CommandLineCases,
    testing::Values(ArgsCase{"FilterAnyByDefault", {"--filter", "INVOICE.kxf"}, "filter INVOICE.kxf any"},
                    ArgsCase{"FilterWithEquals", {"--filter=a.kxf"}, "filter a.kxf any"},
                    ArgsCase{"NewlineCrFirst", {"--newline=cr", "--filter", "a.kxf"}, "filter a.kxf cr"},
                    ArgsCase{"NewlineAny", {"--filter", "a.kxf", "--newline=any"}, "filter a.kxf any"},
                    ArgsCase{"Help", {"--help"}, "help"},
                    ArgsCase{"NothingStartsTheResident", {}, "install any idle 2000"},
                    ArgsCase{"ResidentWithItsOptions",
                             {"--foreground", "--lpt1=|lp -d q", "--lpt3=/dev/usb/lp0", "--newline=cr", "--idle=50",
                              "--listen=9100"},
                             "install foreground cr idle 50 lpt1=|lp -d q lpt3=/dev/usb/lp0 listen 9100"},
                    ArgsCase{"PortTwice", {"--lpt2=a", "--lpt2=b"}, "error: --lpt2 is given twice"},
                    ArgsCase{"PortFour", {"--lpt4=a"}, "error: unknown option --lpt4=a"},
                    ArgsCase{"IdleNotANumber", {"--idle=soon"}, "error: --idle takes milliseconds from 10 to 3600000"},
                    ArgsCase{"ListenPortZero", {"--listen=0"}, "error: --listen takes a port number from 1 to 65535"},
                    ArgsCase{"Status", {"status"}, "status"},
                    ArgsCase{"On", {"on"}, "on"},
                    ArgsCase{"Off", {"off"}, "off"},
                    ArgsCase{"Advance", {"advance"}, "advance"},
                    ArgsCase{"Stop", {"stop"}, "stop"},
                    ArgsCase{"Panel", {"panel"}, "panel"},
                    ArgsCase{"PanelWithResidentOption", {"panel", "--foreground"},
                             "error: the options go with starting the resident"},
                    ArgsCase{"PrintAFile", {"print", "job.txt"}, "print job.txt"},
                    ArgsCase{"PrintWithoutFile", {"print"}, "error: print needs the file to print"},
                    ArgsCase{"Host", {"host"}, "host"},
                    ArgsCase{"HostWithResidentOption", {"host", "--idle=50"},
                             "error: the options go with starting the resident"},
                    ArgsCase{"CommandWithResidentOption", {"status", "--lpt1=x"},
                             "error: the options go with starting the resident"},
                    ArgsCase{"TwoCommands", {"on", "off"}, "error: unexpected argument \"off\""},
                    ArgsCase{"FilterWithResidentOption", {"--filter", "a", "--foreground"},
                             "error: --filter formats one job and takes no option of the resident"},
                    ArgsCase{"FilterWithoutFile", {"--filter"}, "error: --filter needs the form file to format onto"},
                    ArgsCase{"FilterFollowedByOption", {"--filter", "--newline=cr"},
                             "error: --filter needs the form file to format onto"},
                    ArgsCase{"FilterEqualsNothing", {"--filter="}, "error: --filter needs the form file to format onto"},
                    ArgsCase{"FilterTwice", {"--filter", "a", "--filter", "b"}, "error: --filter is given twice"},
                    ArgsCase{"NewlineTwice", {"--filter", "a", "--newline=cr", "--newline=cr"},
                             "error: --newline is given twice"},
                    ArgsCase{"NewlineUnknown", {"--filter", "a", "--newline=lf"},
                             "error: --newline takes any or cr, not \"lf\""},
                    ArgsCase{"NewlineAloneStartsTheResident", {"--newline=cr"}, "install cr idle 2000"},
                    ArgsCase{"UnknownOption", {"--filter", "a", "--fast"}, "error: unknown option --fast"},
                    ArgsCase{"StrayArgument", {"--filter", "a", "b"}, "error: unexpected argument \"b\""}),
    [](const testing::TestParamInfo<ArgsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelix
