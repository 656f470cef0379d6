/*
 * Turns the command line and an options text from the environment into the program's settings.
 * parse_program_options comes first: it applies the platform options and passes the other words on
 * in args, from which parse_command_line takes the form to design, the data directory and the
 * monochrome switch. settle_database needs both results, since it can name the database schema
 * after the directory. Errors come back as text. parse_program_options keeps the first one and
 * reads on, while parse_command_line stops at the first.
 */
#include "quorvel/shell/command_line.h"

#include <cctype>

#include "platform/codepage/ascii_case.h"
#include "platform/dosfs/dosfs.h"
#include "platform/machine/database_option.h"
#include "records/form_index_record.h"

namespace qv {

namespace {

const std::string kDesignOption = "--design=";
const std::string kMergeCp437Option = "--merge-cp437";
const std::string kNewDemoOption = "--new-demo";
constexpr std::size_t kMaxFormName = records::FormIndexRecord::kNameSize - 1;

// Longer words count too, in either case: MONOCHROME switches, mon does not.
bool begins_with_mono(const std::string& word) { return platform::starts_with_ignoring_ascii_case(word, "mono"); }

// std::isalpha is undefined for negative values, so a char above 127 must be cast first where char
// is signed.
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "A:" alone: the current directory of a drive.
bool is_drive(const std::string& dir) { return dir.size() == 2 && is_letter(dir[0]) && dir[1] == ':'; }

// Why a directory argument names no directory, or "" when it names one.
// File names are the directory followed by the file's own name, so a ":"
// anywhere but after a leading drive letter would end up inside a file name
// ("forms:FORM.FEX"); one character is a drive letter or a separator.
std::string directory_refused(const std::string& dir) {
  // A lone letter passes because parse_command_line adds its colon later. A lone digit or colon is
  // stopped here.
  if (dir.size() == 1 && !is_letter(dir[0]) && dir != "." && dir != "/" && dir != "\\") {
    return "\"" + dir + "\" names no directory (one character is a drive letter, \".\", \"/\" or \"\\\")";
  }
  for (std::size_t i = 0; i < dir.size(); ++i) {
    // Just the colon at index 1 behind a letter is let through: D:FORMS passes, forms: fails at
    // index 5 and D:FORMS: at index 7.
    if (dir[i] == ':' && !(i == 1 && is_letter(dir[0]))) {
      return "\"" + dir + "\" names no directory (\":\" may only follow a drive letter at the start)";
    }
  }
  return "";
}

// The word must begin with two dashes, which are cut off without a test. has_value tells --quiet
// from --quiet=, so the plain switches refuse a value, even an empty one.
void apply_option(ProgramOptions& out, const std::string& word) {
  std::string name = word.substr(2);
  std::string value;
  bool has_value = false;
  // The split is at the first equals sign, so --drive=a=/mnt/forms gives the name drive and the
  // value a=/mnt/forms.
  if (auto eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
    has_value = true;
  }
  if ((name == "lpt1" || name == "lpt2" || name == "lpt3") && has_value && !value.empty()) {
    // The digit picks the slot: lpt1 gives '1' - '1' = 0 and lpt3 gives 2.
    out.terminal.lpt[static_cast<std::size_t>(name[3] - '1')] = value;
  } else if (name == "drive" && has_value && value.size() >= 3 && value[1] == '=' &&
             std::isalpha(static_cast<unsigned char>(value[0]))) {
    // The value has at least a letter, an equals sign and one more character here. Upper-casing
    // the letter makes a and A the same drive, and the later setting replaces the earlier.
    out.terminal.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])))] = value.substr(2);
  } else if (name == "database" && has_value) {
    out.terminal.database.url = value;
    // The value is stored even when it is refused, so error must be looked at before the options
    // are used.
    if (std::string reason = platform::database_url_refused(value); !reason.empty() && out.error.empty()) {
      out.error = "quorvel: " + reason;
    }
  } else if (name == "schema" && has_value) {
    out.terminal.database.schema = value;
    if (std::string reason = platform::schema_refused(value); !reason.empty() && out.error.empty()) {
      out.error = "quorvel: " + reason;
    }
  } else if (name == "quiet" && !has_value) {
    out.terminal.quiet = true;
  } else if (name == "help" && !has_value) {
    out.help = true;
  } else if (name == "version" && !has_value) {
    out.version = true;
  } else if (out.error.empty()) {
    // The word is masked before it is shown because a mistyped database option may still carry a
    // password.
    out.error = "quorvel: unknown or malformed option " + platform::mask_password(word);
  }
}

// Words separated by blanks; a double-quoted stretch may hold blanks
// (--lpt1="|lp -d office -o raw").
std::vector<std::string> split_option_words(const char* text) {
  std::vector<std::string> words;
  std::string cur;
  bool in_word = false;
  bool quoted = false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    // A quote is dropped and flips the treatment of blanks, also in the middle of a word. Setting
    // in_word lets a pair of quotes with nothing between them count as an empty word.
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (in_word) words.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  // No blank follows the last word, so it is stored here; an unclosed quote makes that word run to
  // the end of the text.
  if (in_word) words.push_back(cur);
  return words;
}

}  // namespace

// A first pass takes out the program's own options wherever they stand, then the remaining words
// are read by position. Nothing is returned only on a refusal; a missing directory is a success
// with an empty data_dir.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& all_args, std::string* error) {
  CommandLine cl;
  std::vector<std::string> args;
  for (const std::string& word : all_args) {
    if (word == kMergeCp437Option) {
      cl.merge_cp437 = true;
      continue;
    }
    if (word.rfind(kDesignOption, 0) != 0) {
      args.push_back(word);
      continue;
    }
    // When the option is repeated, the last name stands, but every one has to pass the length
    // test.
    cl.design_form = word.substr(kDesignOption.size());
    if (cl.design_form.empty() || cl.design_form.size() > kMaxFormName) {
      if (error) *error = "--design needs the name of a form (1 to 8 characters)";
      return std::nullopt;
    }
  }
  if (args.empty()) return cl;
  // With two or more words the second one is tested for mono and the first is the directory. So
  // "mono X" means the directory mono without the switch, while mono alone is the switch.
  const std::size_t tested = args.size() >= 2 ? 1 : 0;
  cl.mono = begins_with_mono(args[tested]);
  if (cl.mono && args.size() == 1) return cl;
  const std::string& dir = args[0];
  if (dir.size() > kMaxDirectoryArgument) {
    if (error) *error = "the directory argument is longer than " + std::to_string(kMaxDirectoryArgument) + " characters";
    return std::nullopt;
  }
  // An empty word names no directory (it must not become the root "\").
  if (dir.empty()) return cl;
  if (std::string reason = directory_refused(dir); !reason.empty()) {
    if (error) *error = reason;
    return std::nullopt;
  }
  cl.data_dir = dir;
  // File names are appended directly, so the directory must end in a separator or a drive's colon:
  // A becomes A:, D:FORMS becomes D:FORMS\, and forms/ stays as it is.
  if (dir.size() == 1 && is_letter(dir[0])) {
    cl.data_dir += ':';
  } else if (!is_drive(dir) && dir.back() != '\\' && dir.back() != '/') {
    cl.data_dir += '\\';
  }
  return cl;
}

// The design option is matched with its equals sign, so a bare --design is no program option and
// ends up in apply_option as an unknown one.
bool is_program_option(std::string_view word) {
  return word.rfind(kDesignOption, 0) == 0 || word == kMergeCp437Option;
}

ProgramOptions parse_program_options(const std::vector<std::string>& argv_words, const char* env_options) {
  ProgramOptions out;
  if (env_options) {
    for (const auto& word : split_option_words(env_options)) {
      // Everything with two dashes goes to apply_option here, so --design and --merge-cp437 are
      // errors in the environment text.
      if (word.rfind("--", 0) == 0) {
        apply_option(out, word);
      } else if (out.error.empty()) {
        out.error = "quorvel: QUORVEL_OPTIONS holds a word that is not an option: " + word;
      }
    }
  }
  for (std::size_t i = 0; i < argv_words.size(); ++i) {
    const std::string& word = argv_words[i];
    // The directory may follow an equals sign or be the next word; in the second case i steps past
    // it, so that it is not read again as an argument.
    if (word == kNewDemoOption || word.rfind(kNewDemoOption + "=", 0) == 0) {
      // Only from the command line: from QUORVEL_OPTIONS it would copy at every start.
      std::string dir = word.size() > kNewDemoOption.size() ? word.substr(kNewDemoOption.size() + 1)
                        : i + 1 < argv_words.size()        ? argv_words[++i]
                                                           : "";
      if (dir.empty() && out.error.empty()) out.error = "quorvel: --new-demo needs the directory to copy the demo into";
      // The field is set even when the directory is empty, so its presence alone does not mean a
      // usable name.
      out.new_demo = dir;
    } else if (is_program_option(word)) {
      out.args.push_back(word);
    } else if (word.size() > 2 && word.rfind("--", 0) == 0) {
      apply_option(out, word);
    } else {
      out.args.push_back(word);
    }
  }
  return out;
}

std::string settle_database(ProgramOptions& options, const CommandLine& command_line, const std::string& working_dir) {
  platform::DosFs names(working_dir);
  // The drives must be known before host_path runs, or a data directory such as A: could not be
  // resolved through them.
  for (const auto& [drive, dir] : options.terminal.drives) names.set_drive(drive, dir);
  // An empty data_dir means the current directory, written as a dot for the lookup. If no host
  // path comes back, the schema name passed on is empty.
  const std::optional<std::string> data_dir = names.host_path(command_line.data_dir.empty() ? "." : command_line.data_dir);
  const std::string schema = data_dir ? platform::schema_for_directory(*data_dir) : "";
  return platform::settle_database_option(options.terminal.database, schema);
}

std::string usage_text() {
  return "Usage: quorvel [--design=NAME] [--merge-cp437] [directory] [mono] [options]\n"
         "       quorvel --new-demo DIR\n"
         "\n"
         "  --design=NAME    open the layout designer on the stored form NAME\n"
         "  --merge-cp437    write mail-merge files in code page 437, as older tools\n"
         "                   read them (UTF-8 otherwise; both are read)\n"
         "  directory        the data directory: the form catalog FORM.FEX and every form's\n"
         "                   files (default: the current directory); a letter alone, or with\n"
         "                   \":\", names a DOS drive (see --drive)\n"
         "  mono             draw with the monochrome attributes\n"
         "\n"
         "Options (also taken from the environment variable QUORVEL_OPTIONS; the command\n"
         "line wins):\n"
         "  --lpt1=SPEC      where printer port LPT1 prints (also --lpt2, --lpt3): a file\n"
         "                   (appended; LPT1 defaults to LPT1.PRN in the current directory),\n"
         "                   a device such as /dev/usb/lp0, |COMMAND, e.g. \"|lp -d NAME -o raw\",\n"
         "                   or preview:DIR (each job a numbered PDF in DIR; preview:DIR,SPEC\n"
         "                   also prints it to SPEC)\n"
         "  --drive=X=DIR    DOS drive X: names the host directory DIR\n"
         + platform::database_usage_lines() +
         "  --quiet          no terminal bell\n"
         "  --help           this text\n"
         "  --version        the program's version\n"
         "  --new-demo DIR   copy the demo forms, printer drivers and help into DIR (new or\n"
         "                   empty), to start quorvel there\n";
}

// QV_VERSION has to be a macro holding a string literal, because it is joined to its neighbours at
// compile time.
std::string version_text() { return "quorvel " QV_VERSION "\n"; }

}  // namespace qv
