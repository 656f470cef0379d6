#include "kelix/cli/command_line.h"

namespace kelix {

namespace {

CommandLineResult refused(std::string why) { return {std::nullopt, std::move(why)}; }

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string usage_text() {
  return "usage: kelix --filter FORMFILE [--newline=any|cr]   format a print job from standard input\n"
         "                                                   onto the form of FORMFILE (NAME.kxf)\n"
         "       kelix --help\n"
         "--newline=any (the default): CR, LF and CR LF each end a field; --newline=cr: only CR does.\n";
}

CommandLineResult parse_command_line(const std::vector<std::string>& args) {
  CommandLine c;
  bool filter = false;
  bool newline_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      return {CommandLine{}, ""};
    } else if (a == "--filter" || starts_with(a, "--filter=")) {
      if (filter) return refused("--filter is given twice");
      filter = true;
      if (a == "--filter") {
        if (i + 1 >= args.size() || args[i + 1].empty() || starts_with(args[i + 1], "--")) {
          return refused("--filter needs the form file to format onto");
        }
        c.form_file = args[++i];
      } else {
        c.form_file = a.substr(9);
        if (c.form_file.empty()) return refused("--filter needs the form file to format onto");
      }
    } else if (starts_with(a, "--newline=")) {
      if (newline_given) return refused("--newline is given twice");
      newline_given = true;
      const std::string mode = a.substr(10);
      if (mode == "any") c.newline = NewlineMode::any;
      else if (mode == "cr") c.newline = NewlineMode::cr;
      else return refused("--newline takes any or cr, not \"" + mode + "\"");
    } else if (starts_with(a, "-")) {
      return refused("unknown option " + a);
    } else {
      return refused("unexpected argument \"" + a + "\"");
    }
  }
  if (!filter) return refused(newline_given ? "--newline goes with --filter" : "no command given");
  c.kind = CommandLine::Kind::filter;
  return {c, ""};
}

}  // namespace kelix
