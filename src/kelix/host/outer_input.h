#pragma once
// What the host does with the bytes the person's terminal sends.
//
// Without the kitty keyboard protocol they pass to the shell unchanged, except
// the panel chord: Ctrl+] twice in a row (a single Ctrl+] goes on to the
// shell when the next byte is another one or after kChordWaitMs).
//
// With the protocol (the host asked for every key as an event, with its
// release), the modifier keys keep the BIOS shift flags and the panel opens
// when the hot key goes down; every other key reaches the shell encoded as
// the shell asked (plain bytes when it did not ask for the protocol).
//
// While the panel is open, keys are decoded into PC key codes for it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "kelix/host/csi_scanner.h"
#include "kelix/host/key_event.h"
#include "kelix/host/shift_flags.h"
#include "platform/keyboard/key_decoder.h"

namespace kelix::host {

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void to_shell(std::string_view bytes) = 0;
  virtual void open_panel() = 0;
  // A key for the open panel; false once it has closed.
  virtual bool panel_key(uint16_t code) = 0;
};

// How the host currently sends keys to the shell.
struct ShellKeyModes {
  int kitty_flags = 0;
  bool application_cursor = false;
};

constexpr uint8_t kChordByte = 0x1D;  // Ctrl+]
constexpr uint64_t kChordWaitMs = 500;

class OuterInput {
 public:
  OuterInput(bool kitty, uint8_t erase_char);

  void feed(std::string_view bytes, uint64_t now_ms, uint16_t hot_key_mask, const ShellKeyModes& modes,
            InputSink& sink);
  // Completes what waits for time: a lone Ctrl+], a lone Esc for the panel.
  void tick(uint64_t now_ms, InputSink& sink);
  // When tick() must be called; 0 when nothing waits.
  uint64_t deadline_ms() const;
  bool panel_open() const { return panel_open_; }
  uint16_t shift_flags() const { return shifts_.word(); }

 private:
  void feed_legacy(std::string_view bytes, uint64_t now_ms, InputSink& sink);
  void feed_kitty(std::string_view bytes, uint64_t now_ms, uint16_t mask, const ShellKeyModes& modes,
                  InputSink& sink);
  void key_event(const KeyEvent& e, uint64_t now_ms, uint16_t mask, const ShellKeyModes& modes, InputSink& sink);
  void open(InputSink& sink);
  // Gives the panel the bytes of its keys; the rest when it closes midway.
  std::string_view to_panel(std::string_view bytes, uint64_t now_ms, InputSink& sink);
  void deliver_panel_keys(InputSink& sink);

  bool kitty_;
  uint8_t erase_char_;
  bool panel_open_ = false;
  bool chord_pending_ = false;
  uint64_t chord_deadline_ = 0;
  bool hot_key_was_down_ = false;
  ShiftFlags shifts_;
  CsiScanner scanner_;
  std::unique_ptr<platform::KeyDecoder> decoder_;
};

}  // namespace kelix::host
