// The session host's reading of the terminal's bytes: the first byte picks
// the kitty protocol or plain bytes, the hot-key mask and the shell's kitty
// flags; the rest is fed in pieces. Nothing the host sends the shell may be
// longer than a bound, and the kitty parser's events must encode without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kelix/host/key_event.h"
#include "kelix/host/outer_input.h"
#include "kelix/host/program_modes.h"

namespace {

struct Sink final : kelix::host::InputSink {
  std::size_t sent = 0;
  int keys = 0;
  void to_shell(std::string_view b) override { sent += b.size(); }
  void open_panel() override {}
  bool panel_key(uint16_t code) override { return ++keys % 7 != 0 && code != 27; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool kitty = data[0] & 1;
  const uint16_t mask = static_cast<uint16_t>((data[0] >> 1) & 0x0F);
  kelix::host::ShellKeyModes modes{data[1] & 31, (data[1] & 32) != 0};
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  kelix::host::OuterInput in(kitty, 0x7F);
  Sink sink;
  uint64_t now = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 7) {
    in.feed(bytes.substr(at, 7), now, mask, modes, sink);
    now += 30;
    in.tick(now, sink);
  }
  in.tick(now + 10'000, sink);
  // Every byte in yields a bounded number out (a kitty event re-encoded).
  if (sink.sent > bytes.size() * 8 + 64) __builtin_trap();

  kelix::host::ProgramModes program;
  program.feed(bytes);
  if (program.kitty_flags() < 0 || program.kitty_flags() > 31) __builtin_trap();
  return 0;
}
