#pragma once
// The words of one description line and the readings of single words that
// the blank and calculation lines share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/blank_record.h"

namespace formtext {

struct Token {
  std::string text;  // code page 437 bytes
  bool quoted = false;
};

struct LineTokens {
  std::vector<Token> tokens;
  std::string error;
};

// Blanks separate barewords; "..." holds anything, with \" and \\; # starts a
// comment outside quotes.
LineTokens tokenize(std::string_view line);

// Code page 437 bytes as a quoted UTF-8 word, with \" and \\ inside.
std::string quoted(std::string_view bytes);

// A whole word of decimal digits (with an optional sign).
std::optional<long> number(const std::string& s);
std::string upper(std::string s);
// One letter out of `allowed`, either case, as its capital.
std::optional<uint8_t> letter(const std::string& s, std::string_view allowed);
// A place "ROW,COL": row 1 to 65535, column 1 to 999.
std::optional<records::BlankId> place(const std::string& s);

}  // namespace formtext
