#pragma once
// The machine one program runs on: display, keyboard, clock, printer ports,
// file system and record manager. Program code reaches the terminal, files,
// time and printers only through it.
#include <cstdint>
#include <memory>

#include "platform/clock/clock.h"
#include "platform/dosfs/dosfs.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine/database_option.h"
#include "platform/printer/printer_ports.h"
#include "platform/recman/record_manager.h"
#include "platform/video/display.h"
#include "platform/video/front_end.h"

namespace platform {

class Machine {
 public:
  Machine(std::unique_ptr<DisplayFrontEnd> front_end, std::unique_ptr<KeyboardDevice> keyboard,
          std::unique_ptr<Clock> clock, std::unique_ptr<PrinterPorts> printers, DosFs fs,
          const DatabaseChoice& database = {});
  ~Machine();

  Display display;

  Clock& clock() { return *clock_; }
  PrinterPorts& printers() { return *printers_; }
  DosFs& fs() { return fs_; }
  RecordManager& recman() { return *recman_; }
  KeyboardDevice& keyboard() { return *keyboard_; }

  // DOS function 0Bh: is a key waiting? Also lets the screen catch up during
  // long loops, at a bounded rate.
  bool dos_key_waiting();
  // DOS function 08h: one character without echo; an extended key gives 0 and
  // then its scan code on the next call. Shows the screen before waiting.
  uint8_t dos_read_char();

  // Interrupt 11h: bits 4-5 both set for a monochrome adapter.
  uint16_t equipment_word() const;
  bool monochrome() const;

  void beep();
  void set_quiet(bool quiet) { quiet_ = quiet; }
  // Shows display memory now (before a wait, at exit).
  void flush();
  // Shows display memory when the last flush is older than the pacing interval.
  void idle_flush();

 private:
  std::unique_ptr<DisplayFrontEnd> front_end_;
  std::unique_ptr<KeyboardDevice> keyboard_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<PrinterPorts> printers_;
  DosFs fs_;
  std::unique_ptr<RecordManager> recman_;
  bool quiet_ = false;
  int pending_scan_ = -1;
  uint64_t last_flush_ms_ = 0;
};

}  // namespace platform
