// One file read both as HELP.MNU and as HELP.TXT, as any editor or other
// system may leave them: the topic names must fit the table and a name, and
// every HELP.TXT line must fit the help window, show no line end, and be
// read the same whether the file's lines end in LF or CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/help/help_text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> text_lines(std::string bytes) {
  std::vector<std::string> lines;
  if (bytes.empty()) return lines;
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  check(f != nullptr);
  while (auto line = qv::read_help_line(f)) lines.push_back(*line);
  std::fclose(f);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);

  const std::vector<qv::HelpTopicName> names = qv::topic_names_from_menu_file(file);
  check(names.size() <= static_cast<std::size_t>(qv::kHelpTopicCount));
  for (const qv::HelpTopicName& n : names) check(n.back() == '\0');

  const std::vector<std::string> lines = text_lines(file);
  for (const std::string& line : lines) {
    check(!line.empty() && line.size() <= qv::kHelpLineWidth);
    check(line.find('\n') == std::string::npos && line.find('\0') == std::string::npos);
  }

  if (file.find('\r') == std::string::npos && file.find('\0') == std::string::npos) {
    std::string crlf;
    for (char c : file) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    check(text_lines(crlf) == lines);
    const auto same = qv::topic_names_from_menu_file(crlf);
    check(same.size() == names.size());
    for (std::size_t i = 0; i < names.size(); ++i) check(same[i] == names[i]);
  }
  return 0;
}
