#pragma once
// Printer ports on the host: each port is a sink given by a specification.
//   PATH       a file, bytes appended
//   /dev/...   a character device (status read from the driver where it answers)
//   |COMMAND   bytes piped to a command run without a shell, once per job
//   preview:DIR[,SPEC]  every job drawn as a numbered file in DIR (and sent on to SPEC)
// LPT1 defaults to the file LPT1.PRN in the working directory; other ports
// without a specification are not ready.
#include <array>
#include <memory>
#include <string>

#include "platform/printer/port_sink.h"
#include "platform/printer/printer_ports.h"

namespace platform {

std::unique_ptr<PrinterPorts> make_host_printer_ports(const std::array<std::string, 3>& specs,
                                                      const std::string& working_dir);
// The same with the sinks' options given.
std::unique_ptr<PrinterPorts> make_host_printer_ports(const std::array<std::string, 3>& specs,
                                                      const SinkOptions& options);

}  // namespace platform
