#pragma once
// Strict UTF-8 decoding, one byte at a time or over a whole text. Overlong
// forms, surrogates and code points above U+10FFFF are rejected.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// The length of the sequence that `lead` starts (1-4), or 0 when `lead`
// cannot start one (a continuation byte, C0h, C1h, F5h-FFh).
int sequence_length(uint8_t lead);

// Whether `byte` may stand at position `index` (1-3) of a sequence that
// begins with `lead`. The second byte is range-checked per lead so that
// overlong forms, surrogates and code points beyond U+10FFFF never decode.
bool continuation_ok(uint8_t lead, int index, uint8_t byte);

// The code point of a complete, valid sequence.
char32_t decode_sequence(std::string_view seq);

// Decodes the character at `pos`, advancing `pos` past it; nothing when the
// bytes there are not valid UTF-8 (`pos` is then left unchanged).
std::optional<char32_t> next(std::string_view text, std::size_t& pos);

// True when the whole text is valid UTF-8.
bool is_valid(std::string_view text);

// Appends the UTF-8 form of `cp` to `out`.
void append(std::string& out, char32_t cp);

}  // namespace utf8
