// Numbered messages and the prompt line on row 24.
#include "quorvel/ui/messages.h"

#include <array>
#include <cstring>
#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_table.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kMessageRow = 24;
constexpr int kMessageCol = 1;
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kStatusPosition = 76;  // positions 77-78 counted from 1

// The 79-character message line; a status takes positions 77 and 78, and a
// one-digit status leaves position 78 as the NUL that ends the line.
std::array<char, kLineWidth + 1> message_line(int number, int status) {
  std::array<char, kLineWidth + 1> line{};
  const char* text = message_text(number);
  std::size_t n = strnlen(text, kLineWidth);
  std::memcpy(line.data(), text, n);
  for (std::size_t i = n; i < kLineWidth; ++i) line[i] = ' ';
  if (status != 0) {
    std::string digits = std::to_string(status);
    line[kStatusPosition] = digits[0];
    line[kStatusPosition + 1] = digits.size() > 1 ? digits[1] : '\0';
  }
  return line;
}

}  // namespace

const char* message_text(int number) {
  if (number < 1 || number > kMessageCount) return "";
  return kMessages[number - 1];
}

void show_message(Quorvel& q, int number, int status) {
  const auto line = message_line(number, status);
  clear_bottom_line(q);
  put_text(q, kMessageRow, kMessageCol, attr_message(q), line.data());
  read_whole_key(q);
  clear_bottom_line(q);
}

void show_prompt(Quorvel& q, int number) {
  clear_bottom_line(q);
  put_text(q, kMessageRow, kMessageCol, attr_prompt(q), message_text(number));
}

bool ask_yes_no(Quorvel& q, int number, int column) {
  show_prompt(q, number);
  set_cursor(q, kMessageRow, column);
  normal_cursor(q);
  uint16_t answer = read_key_fresh(q);
  hide_cursor(q);
  clear_bottom_line(q);
  return answer == 'Y';
}

}  // namespace qv
