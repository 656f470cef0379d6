#include "quorvel/printing/config_text.h"

#include <cstdio>

namespace qv {

namespace {

constexpr int kFirstFlagLine = 11;
constexpr int kTopMarginLine = 12, kLeftMarginLine = 13, kPortLine = 14;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_printable_ascii(char c) { return c >= ' ' && c <= '~'; }

// A decimal number as the C library reads one: leading blanks, an optional
// sign, digits up to the first other character; no digits read as 0. Large
// values are held at a bound well outside every accepted range.
long read_number(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (value < 1'000'000) value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

// Words of a sequence line up to a word beginning with ";", at most nine.
// False when a value cannot be a byte of a sequence.
bool parse_sequence(std::string_view line, std::array<uint8_t, kMaxSequenceBytes + 1>& out) {
  out.fill(kSequenceEnd);
  std::size_t count = 0;
  std::size_t i = 0;
  while (count < static_cast<std::size_t>(kMaxSequenceBytes)) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] == ';') break;
    std::size_t end = i;
    while (end < line.size() && !is_blank(line[end])) ++end;
    const long v = read_number(line.substr(i, end - i));
    if (v < 0 || v > 255 || v == kSequenceEnd) return false;
    out[count++] = static_cast<uint8_t>(v);
    i = end;
  }
  // A single 0 stands for "no sequence".
  if (count == 1 && out[0] == 0) out[0] = kSequenceEnd;
  return true;
}

bool parse_int16(std::string_view line, int16_t& out) {
  const long v = read_number(line);
  if (v < INT16_MIN || v > INT16_MAX) return false;
  out = static_cast<int16_t>(v);
  return true;
}

}  // namespace

std::vector<std::string> config_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kConfigLineLength));
    start = last ? text.size() : end + 1;
  }
  return lines;
}

std::optional<PrinterConfig> parse_printer_config(std::string_view text) {
  PrinterConfig c;
  int number = 0;
  for (const std::string& line : config_lines(text)) {
    if (!line.empty() && line[0] == ';') continue;
    if (number < kSequenceCount) {
      if (!parse_sequence(line, c.sequences[static_cast<std::size_t>(number)])) return std::nullopt;
    } else if (number == kFirstFlagLine) {
      // Only a printable flag writes back as itself: an empty line, or one
      // beginning with a CR or another control byte, would save as a
      // different line. Any of them means "no".
      c.cr_flag = !line.empty() && is_printable_ascii(line[0]) ? line[0] : 'N';
    } else if (number == kTopMarginLine) {
      if (!parse_int16(line, c.top_margin)) return std::nullopt;
    } else if (number == kLeftMarginLine) {
      if (!parse_int16(line, c.left_margin)) return std::nullopt;
    } else if (number == kPortLine) {
      if (!parse_int16(line, c.port)) return std::nullopt;
    } else {
      break;
    }
    ++number;
  }
  return c;
}

std::string format_printer_config(const PrinterConfig& config) {
  std::string out;
  char buf[16];
  for (const auto& sequence : config.sequences) {
    for (std::size_t i = 0; i < sequence.size() && sequence[i] != kSequenceEnd; ++i) {
      if (i > 0) out += ' ';
      std::snprintf(buf, sizeof buf, "%3d", sequence[i]);
      out += buf;
    }
    out += '\n';
  }
  out += config.cr_flag;
  out += '\n';
  for (int16_t v : {config.top_margin, config.left_margin, config.port}) {
    std::snprintf(buf, sizeof buf, "%d\n", v);
    out += buf;
  }
  return out;
}

}  // namespace qv
