// The command line and QUORVEL_OPTIONS. The input is the environment text up
// to the first NUL byte, then the command-line words, each ended by a NUL.
// Whatever they hold, the program words never carry a platform option (only
// the program's own, such as --design=), and an accepted data directory never puts a
// ":" anywhere but after a drive letter.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "quorvel/shell/command_line.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t env_end = input.find('\0');
  const std::string env = input.substr(0, env_end);
  std::vector<std::string> words;
  if (env_end != std::string::npos) {
    std::size_t start = env_end + 1;
    while (start < input.size()) {
      std::size_t end = input.find('\0', start);
      if (end == std::string::npos) end = input.size();
      words.push_back(input.substr(start, end - start));
      start = end + 1;
    }
  }

  const qv::ProgramOptions options = qv::parse_program_options(words, env.empty() ? nullptr : env.c_str());
  for (const std::string& word : options.args) {
    check(!(word.size() > 2 && word.rfind("--", 0) == 0) || qv::is_program_option(word));
  }
  for (const auto& [drive, dir] : options.terminal.drives) {
    check(std::isupper(static_cast<unsigned char>(drive)) != 0);
    (void)dir;
  }

  std::string error;
  if (std::optional<qv::CommandLine> cl = qv::parse_command_line(options.args, &error)) {
    const std::string catalog = cl->data_dir + "FORM.FEX";
    for (std::size_t i = 0; i < catalog.size(); ++i) {
      if (catalog[i] == ':') check(i == 1 && std::isalpha(static_cast<unsigned char>(catalog[0])) != 0);
    }
    const std::string& dir = cl->data_dir;
    check(dir.empty() || dir.back() == '\\' || dir.back() == '/' || (dir.size() == 2 && dir[1] == ':'));
    check(dir.size() <= qv::kMaxDirectoryArgument + 1);
  } else {
    check(!error.empty());
  }
  return 0;
}
