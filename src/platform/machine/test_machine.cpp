/*
 * Lets a program run without a terminal: keys come from a script and printed bytes stay in memory.
 * A poll moves a typed-ahead key into the buffer, where the next wait finds it; a wait with an
 * empty buffer takes its key straight from the script and runs the actions it meets on the way.
 */
#include "platform/machine/test_machine.h"

namespace platform {

bool ScriptedKeyboard::key_waiting() {
  if (++polls_ > kPollLimit) throw RunawayProgram{};
  if (!buffer_.empty()) return true;
  // Only the front step is looked at, so an action or an ordinary key there holds back typed-ahead
  // keys behind it until a wait consumes it.
  if (!script_.empty() && !script_.front().action && script_.front().typed_ahead) {
    buffer_.push_back(script_.front().code);
    script_.pop_front();
    return true;
  }
  return false;
}

uint16_t ScriptedKeyboard::wait_key() {
  polls_ = 0;
  if (!buffer_.empty()) {
    uint16_t k = buffer_.front();
    buffer_.pop_front();
    return k;
  }
  while (!script_.empty()) {
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.action) {
      step.action();
      continue;
    }
    return step.code;
  }
  if (on_exhausted) on_exhausted();
  throw ScriptExhausted{};
}

uint8_t MemoryPrinterPorts::send(int port, uint8_t byte) {
  if (port < 0 || port > 2) return printer_status::kTimeOut;
  output[static_cast<std::size_t>(port)].push_back(static_cast<char>(byte));
  return status_[static_cast<std::size_t>(port)];
}

uint8_t MemoryPrinterPorts::status(int port) {
  if (port < 0 || port > 2) return printer_status::kNotReady;
  return status_[static_cast<std::size_t>(port)];
}

std::unique_ptr<Machine> make_test_machine(const std::string& working_dir, TestMachineParts* parts,
                                           bool colour, const DatabaseChoice& database) {
  auto keyboard = std::make_unique<ScriptedKeyboard>();
  auto clock = std::make_unique<TestClock>();
  auto printers = std::make_unique<MemoryPrinterPorts>();
  auto front_end = std::make_unique<TestFrontEnd>(colour);
  // Taken before the moves below empty the unique_ptrs; the pointers are good only while the
  // returned Machine lives.
  if (parts) *parts = {keyboard.get(), clock.get(), printers.get(), front_end.get()};
  return std::make_unique<Machine>(std::move(front_end), std::move(keyboard), std::move(clock),
                                   std::move(printers), DosFs(working_dir), database);
}

}  // namespace platform
