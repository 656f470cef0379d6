#include "platform/machine/machine.h"

#include "platform/machine/record_manager_choice.h"

namespace platform {

namespace {
constexpr uint64_t kIdleFlushIntervalMs = 33;
}

Machine::Machine(std::unique_ptr<DisplayFrontEnd> front_end, std::unique_ptr<KeyboardDevice> keyboard,
                 std::unique_ptr<Clock> clock, std::unique_ptr<PrinterPorts> printers, DosFs fs,
                 const DatabaseChoice& database)
    : front_end_(std::move(front_end)),
      keyboard_(std::move(keyboard)),
      clock_(std::move(clock)),
      printers_(std::move(printers)),
      fs_(std::move(fs)),
      recman_(make_record_manager(fs_, database)) {
  for (int i = 0; i < Display::kRows * Display::kCols; ++i) {
    display.memory[i * 2] = ' ';
    display.memory[i * 2 + 1] = 0x07;
  }
}

Machine::~Machine() = default;

bool Machine::dos_key_waiting() {
  if (pending_scan_ >= 0) return true;
  idle_flush();
  return keyboard_->key_waiting();
}

uint8_t Machine::dos_read_char() {
  if (pending_scan_ >= 0) {
    uint8_t scan = static_cast<uint8_t>(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  if (!keyboard_->key_waiting()) flush();
  uint16_t code = keyboard_->wait_key();
  if (code > 0xFF) {
    pending_scan_ = code >> 8;
    return 0;
  }
  return static_cast<uint8_t>(code);
}

uint16_t Machine::equipment_word() const {
  // Bits 4-5: initial video mode; 11b is the 80x25 monochrome adapter, 10b colour.
  return monochrome() ? 0x0030 : 0x0020;
}

bool Machine::monochrome() const { return front_end_ && !front_end_->colour(); }

void Machine::beep() {
  if (!quiet_ && front_end_) front_end_->bell();
}

void Machine::flush() {
  printers_->flush();
  if (front_end_) front_end_->present(display);
  last_flush_ms_ = clock_->monotonic_ms();
}

void Machine::idle_flush() {
  uint64_t now = clock_->monotonic_ms();
  if (now - last_flush_ms_ >= kIdleFlushIntervalMs) flush();
}

}  // namespace platform
