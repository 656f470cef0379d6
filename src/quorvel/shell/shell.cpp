#include "quorvel/shell/shell.h"

#include "quorvel/program.h"

namespace qv {

int run_quorvel(Quorvel&, const std::vector<std::string>&) { return 0; }
bool parse_command_line(Quorvel&, const std::vector<std::string>&) { return true; }
void dispatch_command(Quorvel&, int) {}

}  // namespace qv
