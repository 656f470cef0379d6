/*
 * Routes the terminal's bytes to the shell or to the panel, whichever panel_open_ selects. The
 * legacy path looks for the doubled chord byte; the kitty path lets the scanner separate plain
 * bytes from sequences and turns key sequences into events. Both feed the panel through one
 * decoder, whose keys are handed over until the panel reports that it has closed. A held chord
 * byte or an unfinished key can outlast a feed(), so the caller must call tick() by deadline_ms().
 */
#include "kelix/host/outer_input.h"

#include <string>

namespace kelix::host {

OuterInput::OuterInput(bool kitty, uint8_t erase_char)
    : kitty_(kitty), erase_char_(erase_char), decoder_(std::make_unique<platform::KeyDecoder>(erase_char)) {}

// A new decoder for each opening drops bytes and keys left over from the last panel.
void OuterInput::open(InputSink& sink) {
  panel_open_ = true;
  decoder_ = std::make_unique<platform::KeyDecoder>(erase_char_);
  sink.open_panel();
}

void OuterInput::deliver_panel_keys(InputSink& sink) {
  while (panel_open_ && decoder_->has_key()) {
    if (!sink.panel_key(decoder_->pop_key())) panel_open_ = false;
  }
}

// Feeds one byte at a time and delivers after each, so that the bytes behind the key that closes
// the panel are returned and can still go to the shell.
std::string_view OuterInput::to_panel(std::string_view bytes, uint64_t now_ms, InputSink& sink) {
  std::size_t i = 0;
  while (i < bytes.size() && panel_open_) {
    decoder_->feed(static_cast<uint8_t>(bytes[i++]), now_ms);
    deliver_panel_keys(sink);
  }
  return bytes.substr(i);
}

void OuterInput::feed(std::string_view bytes, uint64_t now_ms, uint16_t hot_key_mask, const ShellKeyModes& modes,
                      InputSink& sink) {
  if (kitty_) feed_kitty(bytes, now_ms, hot_key_mask, modes, sink);
  else feed_legacy(bytes, now_ms, sink);
}

void OuterInput::feed_legacy(std::string_view bytes, uint64_t now_ms, InputSink& sink) {
  while (!bytes.empty()) {
    if (panel_open_) {
      bytes = to_panel(bytes, now_ms, sink);
      continue;
    }
    // The held byte may come from an earlier feed(). A second 1D opens the panel and both are
    // swallowed; with "1D x" the 1D is sent first and x then follows in order.
    if (chord_pending_) {
      chord_pending_ = false;
      if (static_cast<uint8_t>(bytes[0]) == kChordByte) {
        bytes.remove_prefix(1);
        open(sink);
        continue;
      }
      const char held = static_cast<char>(kChordByte);
      sink.to_shell(std::string_view(&held, 1));
    }
    const std::size_t at = bytes.find(static_cast<char>(kChordByte));
    if (at == std::string_view::npos) {
      sink.to_shell(bytes);
      return;
    }
    if (at > 0) sink.to_shell(bytes.substr(0, at));
    bytes.remove_prefix(at + 1);
    chord_pending_ = true;
    chord_deadline_ = now_ms + kChordWaitMs;
  }
}

void OuterInput::feed_kitty(std::string_view bytes, uint64_t now_ms, uint16_t mask, const ShellKeyModes& modes,
                            InputSink& sink) {
  scanner_.feed(
      bytes,
      [&](std::string_view plain) {
        // Pasted text and the terminal's own reports.
        if (panel_open_) plain = to_panel(plain, now_ms, sink);
        if (!plain.empty()) sink.to_shell(plain);
      },
      [&](std::string_view body, char final_byte) {
        // The answer to the protocol probe, if it comes again.
        if (final_byte == 'u' && !body.empty() && body[0] == '?') return true;
        std::optional<KeyEvent> e = parse_key_event(body, final_byte);
        if (!e) return false;
        key_event(*e, now_ms, mask, modes, sink);
        return true;
      });
}

void OuterInput::key_event(const KeyEvent& e, uint64_t now_ms, uint16_t mask, const ShellKeyModes& modes,
                           InputSink& sink) {
  // Comes before any return, so that modifier releases are also counted while the panel is open.
  shifts_.on_key(e);
  const bool down = hot_key_down(shifts_.word(), mask);
  // Only the change from up to down opens the panel; without it a repeat of a held hot key would
  // reopen a panel just closed.
  const bool went_down = down && !hot_key_was_down_;
  hot_key_was_down_ = down;
  if (went_down && !panel_open_) {
    open(sink);
    return;
  }
  if (panel_open_) {
    // Flags 0 give the decoder plain terminal bytes, whatever the shell asked for; a release gives
    // none.
    const std::string plain = encode_for_program(e, 0, false);
    for (char ch : plain) decoder_->feed(static_cast<uint8_t>(ch), now_ms);
    // The event is whole: a lone Esc is the Esc key, not the start of a sequence.
    if (decoder_->deadline_ms() != 0) decoder_->tick(decoder_->deadline_ms());
    deliver_panel_keys(sink);
    return;
  }
  const std::string out = encode_for_program(e, modes.kitty_flags, modes.application_cursor);
  if (!out.empty()) sink.to_shell(out);
}

void OuterInput::tick(uint64_t now_ms, InputSink& sink) {
  if (chord_pending_ && now_ms >= chord_deadline_) {
    chord_pending_ = false;
    const char held = static_cast<char>(kChordByte);
    sink.to_shell(std::string_view(&held, 1));
  }
  if (panel_open_) {
    decoder_->tick(now_ms);
    deliver_panel_keys(sink);
  }
}

uint64_t OuterInput::deadline_ms() const {
  uint64_t d = chord_pending_ ? chord_deadline_ : 0;
  if (panel_open_) {
    // 0 means that the decoder waits for nothing, so it must not win as the earliest time.
    const uint64_t k = decoder_->deadline_ms();
    if (k != 0 && (d == 0 || k < d)) d = k;
  }
  return d;
}

}  // namespace kelix::host
