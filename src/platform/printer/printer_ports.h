#pragma once
// The BIOS printer service: ports LPT1 to LPT3 (port numbers 0 to 2).
#include <cstdint>

namespace platform {

// Status bits of BIOS function 2 (and of function 0's return).
namespace printer_status {
constexpr uint8_t kTimeOut = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kReady = kSelected | kNotBusy;
// What a port that cannot print reports.
constexpr uint8_t kNotReady = kIoError | kTimeOut;
}  // namespace printer_status

class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // Function 0: print one byte; returns the status after it.
  virtual uint8_t send(int port, uint8_t byte) = 0;
  // Function 2: read the status.
  virtual uint8_t status(int port) = 0;
  // Ends the current job on every port (a pipe sink's command gets end of file).
  virtual void end_job() = 0;
  // Pushes buffered bytes to the sinks (called before every wait for a key).
  virtual void flush() = 0;
};

}  // namespace platform
