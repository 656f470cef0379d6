#pragma once
// The machine of the tests: in-memory display, scripted keys, a settable
// clock and printer ports that collect their bytes.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer_ports.h"
#include "platform/video/front_end.h"

namespace platform {

// Thrown by the scripted keyboard when the program waits for a key and the
// script has run out: the harness catches it and the test inspects the state.
struct ScriptExhausted {};
// Thrown when the program polls the keyboard this many times without ever
// waiting for a key (a loop that would never end).
struct RunawayProgram {};

class ScriptedKeyboard final : public KeyboardDevice {
 public:
  static constexpr long kPollLimit = 2'000'000;

  // A key reaches the buffer when the program waits for one, or, typed ahead,
  // at the next poll (so busy loops see it).
  void add_key(uint16_t code, bool typed_ahead = false) { script_.push_back({code, typed_ahead, {}}); }
  // Runs when the program reaches it while waiting for a key.
  void add_action(std::function<void()> action) { script_.push_back({0, false, std::move(action)}); }
  bool script_empty() const { return script_.empty(); }
  std::size_t buffered() const { return buffer_.size(); }
  // Called once when the program waits and the script is empty, before the
  // keyboard throws ScriptExhausted (the harness takes the screen here).
  std::function<void()> on_exhausted;

  bool key_waiting() override;
  uint16_t wait_key() override;

 private:
  struct Step {
    uint16_t code;
    bool typed_ahead;
    std::function<void()> action;
  };
  std::deque<Step> script_;
  std::deque<uint16_t> buffer_;
  long polls_ = 0;
};

class MemoryPrinterPorts final : public PrinterPorts {
 public:
  MemoryPrinterPorts() { status_.fill(printer_status::kReady); }
  uint8_t send(int port, uint8_t byte) override;
  uint8_t status(int port) override;
  void end_job() override { ++jobs_ended; }
  void flush() override {}

  std::array<std::string, 3> output;
  int jobs_ended = 0;
  void set_status(int port, uint8_t bits) { status_.at(static_cast<std::size_t>(port)) = bits; }

 private:
  std::array<uint8_t, 3> status_{};
};

class TestFrontEnd final : public DisplayFrontEnd {
 public:
  explicit TestFrontEnd(bool colour) : colour_(colour) {}
  void present(const Display&) override { ++presents; }
  void bell() override { ++bells; }
  bool colour() const override { return colour_; }
  int presents = 0;
  int bells = 0;

 private:
  bool colour_;
};

struct TestMachineParts {
  ScriptedKeyboard* keyboard;
  TestClock* clock;
  MemoryPrinterPorts* printers;
  TestFrontEnd* front_end;
};

// A machine whose working directory is `working_dir`. `parts` receives
// pointers to the devices, which the machine owns.
std::unique_ptr<Machine> make_test_machine(const std::string& working_dir, TestMachineParts* parts,
                                           bool colour = true, const DatabaseChoice& database = {});

}  // namespace platform
