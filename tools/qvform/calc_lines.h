#pragma once
// The calculation lines of a description:
//   calc ROW,COL "FORMULA" [precision P] [Fn ROW,COL ...] [Rn ROW,COL ROW,COL H|V ...]
// read word by word, then checked against the form's blanks.
#include <optional>
#include <string>
#include <vector>

#include "records/blank_record.h"
#include "tools/qvform/form_text.h"
#include "tools/qvform/words.h"

namespace formtext {

inline constexpr std::size_t kMaxCalcs = 100;
inline constexpr std::size_t kMaxFormulaLength = records::CalcDef::kFormulaSize - 1;

struct CalcLine {
  int line = 0;
  CalcDescription calc;
};

// The words after "calc"; nullopt with `error` when they are no calc line.
// The formula comes back as stored: upper case, without spaces, tabs, "$" and ",".
std::optional<CalcDescription> read_calc_line(const std::vector<Token>& args, std::string& error);

// Checks every calculation against the blanks (in table order, `blank_lines`
// their description lines) and gives them back in table order of their
// targets. Errors: what the program could not store or run as written;
// warnings: what builds but will not act as the text suggests.
std::vector<CalcDescription> check_calcs(const std::vector<records::BlankRecord>& blanks,
                                         const std::vector<int>& blank_lines, std::vector<CalcLine> lines,
                                         std::vector<TextError>& errors, std::vector<TextError>& warnings);

}  // namespace formtext
