// kelix's arguments, NUL-separated. Every argument list gives a command or a
// reason, never both; a filter always names its form file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kelix/cli/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  const kelix::CommandLineResult r = kelix::parse_command_line(args);
  if (r.command.has_value() == !r.error.empty()) std::abort();
  if (r.command && r.command->kind == kelix::CommandLine::Kind::filter && r.command->form_file.empty()) std::abort();
  return 0;
}
