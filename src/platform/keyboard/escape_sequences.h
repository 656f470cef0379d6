#pragma once
// What a complete escape sequence from the terminal means: a PC key, the
// answer to the kitty keyboard protocol probe or to the cursor style request,
// or nothing (answers we ignore, keys the PC has no code for, sequences we do
// not know).
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::escape_sequences {

struct Meaning {
  std::optional<uint16_t> key;
  bool kitty_answer = false;
  std::optional<int> cursor_style;  // the DECSCUSR number the terminal reported
};

// A control sequence "ESC [ body final": `body` holds the parameter and
// intermediate bytes between the bracket and the final byte.
Meaning decode_csi(std::string_view body, char final_byte);
// A single-shift-three sequence "ESC O body final" (cursor keys in
// application mode, F1-F4, the application keypad); `body` holds the
// modifier digits some terminals put before the final byte.
Meaning decode_ss3(std::string_view body, char final_byte);
// The Linux console's "ESC [ [ letter" for F1-F5.
Meaning decode_linux_function_key(char letter);
// A device control string "ESC P body ESC \\" from the terminal: of these
// only the answer to the cursor style request (DECRQSS "SP q") means something.
Meaning decode_dcs(std::string_view body);

}  // namespace platform::escape_sequences
