/*
 * Turns the argument list into either a filled-in command or a one-sentence refusal. A single
 * left-to-right pass stores option values in one CommandLine and notes in flags what was given;
 * the first bad argument ends the pass with its reason. Which options may go together is mostly
 * settled after the pass, from those flags, so options may come in any order. With neither a
 * filter nor a command word, the result is to install the resident.
 */
#include "kelix/cli/command_line.h"

#include <charconv>

namespace kelix {

namespace {

CommandLineResult refused(std::string why) { return {std::nullopt, std::move(why)}; }

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Accepts the whole string or nothing: from_chars stops at the first non-digit, so "20x" leaves
// end short of the string's end and is refused. Empty or overflowing text sets ec, and a leading
// '+' or blank is not skipped.
std::optional<int> number(const std::string& s, int low, int high) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return std::nullopt;
  return v;
}

struct Word {
  const char* text;
  CommandLine::Kind kind;
};
// Words are matched exactly, case included. Only print takes an operand, which the parser handles
// separately.
constexpr Word kCommands[] = {{"status", CommandLine::Kind::status}, {"on", CommandLine::Kind::on},
                              {"off", CommandLine::Kind::off},       {"advance", CommandLine::Kind::advance},
                              {"stop", CommandLine::Kind::stop},     {"print", CommandLine::Kind::print},
                              {"panel", CommandLine::Kind::panel},   {"host", CommandLine::Kind::host}};

}  // namespace

// Nothing ties this text to the parser, so a new command word, option or changed limit must be
// entered here by hand too.
std::string usage_text() {
  return "usage: kelix [--foreground] [--lpt1=SPEC] [--lpt2=SPEC] [--lpt3=SPEC] [--newline=any|cr]\n"
         "             [--idle=MS] [--listen=PORT]         start the resident print formatter\n"
         "       kelix status | on | off | advance | stop    ask the running one\n"
         "       kelix panel                                open the running one's panel here\n"
         "       kelix print FILE                           print FILE through its LPT1 port\n"
         "       kelix host                                 run your shell with the panel a hot key away\n"
         "                                                  (Ctrl+] twice where the terminal cannot tell it)\n"
         "       kelix --filter FORMFILE [--newline=any|cr] format a print job from standard input\n"
         "                                                  onto the form of FORMFILE (NAME.kxf)\n"
         "       kelix --help | --version\n"
         "SPEC: a file (appended), a device such as /dev/usb/lp0, or |COMMAND; LPT1 defaults to LPT1.PRN.\n"
         "--newline=any (the default): CR, LF and CR LF each end a field; --newline=cr: only CR does.\n"
         "--idle=MS: a print job ends when its writer closes the port or stays silent this long (2000).\n"
         "--listen=PORT: also take print jobs over raw TCP on 127.0.0.1 (from this user only).\n";
}

// Expects the arguments without the program name, since args[0] is already parsed as an argument.
// An empty list gives install.
CommandLineResult parse_command_line(const std::vector<std::string>& args) {
  CommandLine c;
  bool filter = false;
  bool newline_given = false;
  bool resident_option = false;  // an option of the resident itself
  std::optional<CommandLine::Kind> command;
  std::array<bool, 3> port_given{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Returns at once with a fresh CommandLine, dropping what earlier arguments stored and
      // leaving later ones unread.
      return {CommandLine{}, ""};
    } else if (a == "--filter" || starts_with(a, "--filter=")) {
      if (filter) return refused("--filter is given twice");
      filter = true;
      if (a == "--filter") {
        // A following word that begins with "--" is taken as a forgotten file name, not as the
        // file. The form with '=' has no such limit.
        if (i + 1 >= args.size() || args[i + 1].empty() || starts_with(args[i + 1], "--")) {
          return refused("--filter needs the form file to format onto");
        }
        // Steps past the file name so that the loop doesn't read it again as a command word.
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
    } else if (a == "--foreground") {
      // Any option that sets resident_option is later refused beside a filter or a command word.
      c.foreground = resident_option = true;
    } else if (a.size() > 7 && starts_with(a, "--lpt") && a[5] >= '1' && a[5] <= '3' && a[6] == '=') {
      const std::size_t port = static_cast<std::size_t>(a[5] - '1');
      if (port_given[port]) return refused(a.substr(0, 6) + " is given twice");
      port_given[port] = resident_option = true;
      c.port_sinks[port] = a.substr(7);
    } else if (starts_with(a, "--idle=")) {
      std::optional<int> ms = number(a.substr(7), 10, 3'600'000);
      if (!ms) return refused("--idle takes milliseconds from 10 to 3600000");
      c.idle_ms = *ms;
      resident_option = true;
    } else if (starts_with(a, "--listen=")) {
      std::optional<int> port = number(a.substr(9), 1, 65535);
      if (!port) return refused("--listen takes a port number from 1 to 65535");
      c.listen_port = *port;
      resident_option = true;
    } else if (starts_with(a, "-")) {
      return refused("unknown option " + a);
    } else if (command) {
      return refused("unexpected argument \"" + a + "\"");
    } else {
      // No command is set yet at this point, so it stays empty exactly when the word matches no
      // entry.
      for (const Word& w : kCommands) {
        if (a == w.text) command = w.kind;
      }
      if (!command || filter) return refused("unexpected argument \"" + a + "\"");
      if (*command == CommandLine::Kind::print) {
        if (i + 1 >= args.size() || args[i + 1].empty()) return refused("print needs the file to print");
        c.print_file = args[++i];
      }
    }
  }
  // --newline is not a resident option, so a filter accepts it while a command word does not.
  if (filter) {
    if (resident_option) return refused("--filter formats one job and takes no option of the resident");
    c.kind = CommandLine::Kind::filter;
    return {c, ""};
  }
  if (command) {
    if (resident_option || newline_given) return refused("the options go with starting the resident");
    c.kind = *command;
    return {c, ""};
  }
  c.kind = CommandLine::Kind::install;
  return {c, ""};
}

}  // namespace kelix
