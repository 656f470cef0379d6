// The printer switch and byte output through the BIOS printer service.
#include "platform/printer/printer_ports.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kSwitchRow = 21, kSwitchCol = 65;
// " PRINTER ON " is one cell shorter than " PRINTER OFF ": the form list's
// frame (a double line) is put back in the cell the longer text covered.
constexpr int kFrameCol = 77;
constexpr uint8_t kDoubleHorizontal = 205;

int port_index(const Quorvel& q) { return q.printer.port <= 0 ? 0 : q.printer.port - 1; }

}  // namespace

int printer_ready(Quorvel& q) {
  using namespace platform::printer_status;
  const uint8_t s = q.machine.printers().status(port_index(q));
  const bool ready = (s & kSelected) != 0 && (s & (kOutOfPaper | kIoError)) == 0;
  return ready ? 0 : 1;
}

void send_byte(Quorvel& q, uint8_t byte) {
  if (q.print.printer_on) q.machine.printers().send(port_index(q), byte);
}

void send_sequence(Quorvel& q, const uint8_t* bytes) {
  for (; *bytes != kSequenceEnd; ++bytes) send_byte(q, *bytes);
}

void send_control(Quorvel& q, int sequence_number) {
  if (sequence_number < 0 || sequence_number >= kSequenceCount) return;
  send_sequence(q, q.printer.sequences[static_cast<std::size_t>(sequence_number)].data());
}

void printer_switch(Quorvel& q, bool on) {
  if (on && printer_ready(q) != 0) {
    show_message(q, msg::kPrinterNotReady);
    on = false;
  }
  if (!on) {
    q.print.printer_on = false;
    put_text(q, kSwitchRow, kSwitchCol, attr_bright(q), " PRINTER OFF ");
    return;
  }
  put_text(q, kSwitchRow, kSwitchCol, attr_bright(q), " PRINTER ON ");
  put_char(q, kSwitchRow, kFrameCol, attr_frame(q), kDoubleHorizontal);
  q.print.printer_on = true;
  send_control(q, seq::kReset);
  send_control(q, seq::kInit);
  send_control(q, q.index.record.line_spacing() == 'C' ? seq::kCompressedSpacing : seq::kNormalSpacing);
  send_control(q, q.index.record.char_spacing() == 'C' ? seq::kCompressedPitch : seq::kNormalPitch);
}

void end_print_job(Quorvel& q) { q.machine.printers().end_job(); }

}  // namespace qv
