/*
 * Checks the bytes of a form record and of a settings block field by field and describes the first
 * one that breaks a rule. Both public functions return no value when everything passes, and
 * otherwise a message that names the field at fault. A text field is tested for its NUL byte first
 * and only then judged by its content. Nothing is changed or kept between calls.
 */
#include "kelix/formfile/record_checks.h"

#include <cstring>
#include <string_view>

namespace kelix {

namespace {

constexpr std::size_t kMaxFormName = 8;
constexpr std::size_t kMaxCopiesDigits = 5;
constexpr uint16_t kMaxCursorLine = 31;
constexpr uint16_t kColourSegment = 0xB800, kMonochromeSegment = 0xB000;

// Quotes visible characters and gives the rest as a decimal number, so a space, which would be
// hard to see in quotes, reads as byte 32.
std::string byte_text(uint8_t b) {
  if (b >= 0x21 && b <= 0x7E) return std::string("\"") + static_cast<char>(b) + "\"";
  return "byte " + std::to_string(b);
}

// Lower-case letters, spaces and dots are not accepted.
bool form_name_character(char c) {
  return std::string_view("#$%&@^_").find(c) != std::string_view::npos || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z');
}

// A text field must end with a NUL inside its bytes.
bool terminated(const uint8_t* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

// A value outside the list is named together with the choices: X against HSC gives feed type "X"
// is not one of H S C. A zero byte is refused outright and shows as byte 0.
std::optional<std::string> one_of(const char* what, uint8_t value, std::string_view allowed) {
  if (value != 0 && allowed.find(static_cast<char>(value)) != std::string_view::npos) return std::nullopt;
  std::string list;
  for (char c : allowed) list += std::string(list.empty() ? "" : " ") + c;
  return std::string(what) + " " + byte_text(value) + " is not one of " + list;
}

}  // namespace

std::optional<std::string> form_record_error(const records::FormIndexRecord& f) {
  using R = records::FormIndexRecord;
  // Tested first, so that the name read next has an end inside its own field.
  if (!terminated(f.data() + R::kName, R::kNameSize)) return std::string("the form name is not ended by a NUL byte");
  const std::string name = f.name();
  if (name.empty() || name.size() > kMaxFormName) return std::string("the form name is empty");
  for (char c : name) {
    if (!form_name_character(c)) return "the form name \"" + name + "\" holds " + byte_text(static_cast<uint8_t>(c));
  }
  if (!terminated(f.data() + R::kDescription, R::kDescriptionSize)) {
    return std::string("the form description is not ended by a NUL byte");
  }
  if (auto e = one_of("line spacing", f.line_spacing(), "NC")) return e;
  if (auto e = one_of("character spacing", f.char_spacing(), "NC")) return e;
  if (auto e = one_of("feed type", f.feed_type(), "HSC")) return e;
  if (!terminated(f.data() + R::kCopiesToKeep, R::kCopiesToKeepSize)) {
    return std::string("the copies to keep are not ended by a NUL byte");
  }
  const std::string copies = f.copies_to_keep();
  // An empty text passes, because a search for a non-digit finds nothing in it; 12a fails on its
  // last character.
  if (copies.size() > kMaxCopiesDigits || copies.find_first_not_of("0123456789") != std::string::npos) {
    return "the copies to keep \"" + copies + "\" are not up to 5 digits";
  }
  // The flag is a raw number, so the character 1, which is byte 49, is refused.
  if (f.custom_screen() > 1) return "the custom screen flag " + byte_text(f.custom_screen()) + " is neither 0 nor 1";
  if (f.custom_printing() > 1) {
    return "the custom printing flag " + byte_text(f.custom_printing()) + " is neither 0 nor 1";
  }
  return std::nullopt;
}

std::optional<std::string> settings_error(const records::SettingsBlock& s) {
  using S = records::SettingsBlock;
  using P = records::PrinterSettings;
  const uint16_t cursor_start = s.u16(S::kScreen + records::ScreenConfig::kCursorStart);
  const uint16_t cursor_end = s.u16(S::kScreen + records::ScreenConfig::kCursorEnd);
  // The values are unsigned, so the upper limit is the only test needed.
  if (cursor_start > kMaxCursorLine || cursor_end > kMaxCursorLine) {
    return "the cursor lines " + std::to_string(cursor_start) + " and " + std::to_string(cursor_end) +
           " are not both 0 to 31";
  }
  const uint16_t segment = s.u16(S::kScreen + records::ScreenConfig::kDisplaySegment);
  // The message shows the value in decimal: B900h appears as 47360.
  if (segment != kColourSegment && segment != kMonochromeSegment) {
    return "the display segment " + std::to_string(segment) + " is neither B800h nor B000h";
  }
  const uint16_t method = s.u16(S::kScreen + records::ScreenConfig::kOutputMethod);
  if (method < 1 || method > 3) return "the screen output method " + std::to_string(method) + " is not 1, 2 or 3";
  if (!terminated(s.data() + S::kPrinterName, P::kSequences)) {
    return std::string("the printer name is not ended by a NUL byte");
  }
  // Bytes after the first terminator are not looked at, and the number in the message counts from
  // 0.
  for (std::size_t n = 0; n < P::kSequenceCount; ++n) {
    const uint8_t* seq = s.data() + S::kSequences + n * P::kSequenceSize;
    if (std::memchr(seq, P::kTerminator, P::kSequenceSize) == nullptr) {
      return "printer control sequence " + std::to_string(n) + " is not ended by the byte 254 within its 10 bytes";
    }
  }
  const uint8_t cr_flag = s.bytes[S::kCrFlag];
  if (cr_flag < 0x20 || cr_flag > 0x7E) return "the carriage-return flag " + byte_text(cr_flag) + " is not a letter";
  return std::nullopt;
}

}  // namespace kelix
