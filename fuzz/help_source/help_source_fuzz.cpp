// A help source as a person may write it: `parse_help_source` either refuses
// it with errors and builds nothing, or gives topics that fit the help files:
// names of 1 to 11 characters, lines of at most 77, each menu entry shown by
// at most one topic; and the laid-out files name every entry of the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "quorvel/help/help_text.h"
#include "tools/qvhelp/help_build.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvhelp::MenuDirectory menus = qvhelp::program_menus();
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const qvhelp::ParsedHelp p = qvhelp::parse_help_source(source, menus);
  if (!p.errors.empty()) {
    check(p.book.topics.empty());
    return 0;
  }
  check(!p.book.topics.empty());
  std::set<int> entries;
  for (const qvhelp::HelpTopic& t : p.book.topics) {
    check(!t.name.empty() && t.name.size() <= qv::help_record::kMaxNameLength);
    check(!t.lines.empty());
    for (const std::string& line : t.lines) check(line.size() <= qv::kHelpLineWidth);
    for (int e : t.entries) check(entries.insert(e).second);
  }
  const qvhelp::HelpFiles files = qvhelp::lay_out_help(p.book, menus);
  check(qv::topic_names_from_menu_file(files.menu_file).size() == static_cast<std::size_t>(menus.entry_count));
  check(files.records.size() == p.book.topics.size());
  return 0;
}
