#pragma once
// The three help files from a parsed source: HELP.MNU (a topic name for every
// menu table entry), HELP.TXT (the lines of every topic) and HELP.IDX.
#include <string>
#include <vector>

#include "platform/recman/record_manager.h"
#include "quorvel/help/help_record.h"
#include "tools/qvhelp/help_menu.h"
#include "tools/qvhelp/help_source.h"

namespace qvhelp {

struct HelpFiles {
  std::string menu_file;
  std::string text_file;
  std::vector<qv::HelpRecordFields> records;
  std::vector<std::string> uncovered;  // "Copy > Save": menu entries that show no topic
};

HelpFiles lay_out_help(const HelpBook& book, const MenuDirectory& menus);

// Writes the files into `dir` (HELP.IDX created again, the text files
// replaced whole); an empty string, or what went wrong. HELP.IDX goes where
// `database` says (SQLite in `dir` by default); the text files stay in `dir`.
std::string write_help_files(const HelpFiles& files, const std::string& dir,
                             const platform::DatabaseChoice& database = {});

// Source text to files in `dir`: the errors of the source or of the write
// (empty on success), and the warnings.
struct BuildOutcome {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};
BuildOutcome build_help(std::string_view source, const std::string& dir,
                        const platform::DatabaseChoice& database = {});

}  // namespace qvhelp
