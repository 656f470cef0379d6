#pragma once
// The current form's calculation definitions and what loading found in them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quorvel/calc/formula_expansion.h"
#include "records/calc_def.h"

namespace qv {

constexpr int kCalcSlots = 100;

// Why a loaded definition cannot run (kOk: it can).
enum class CalcProblem : uint8_t {
  kOk,
  kUnterminatedFormula,  // no NUL within the 81 bytes of the formula
  kUnknownVariable,      // a letter other than F1..F10 and R1..R4
  kBadDirection,         // a range whose direction is neither "H" nor "V"
  kBlankGone,            // a variable or range names a blank the layout lacks
};

// A definition tied to the blank table: positions found once per load.
struct ResolvedCalc {
  CalcProblem problem = CalcProblem::kOk;
  int target = -1;                       // blank position; -1: no blank has the target key
  std::array<int, 10> fields{};          // F1..F10 blank positions, -1 unassigned
  std::array<std::vector<int>, 4> ranges;  // R1..R4 walks (target left out)
  FormulaValues values;                  // reused by every run: no allocation per pass
};

struct CalcState {
  std::array<records::CalcDef, kCalcSlots> calc_table{};
  std::array<records::BlankKey, kCalcSlots> calc_removed{};
  std::array<ResolvedCalc, kCalcSlots> resolved;
  std::vector<int16_t> slot_of_blank;  // blank position -> calc_table slot, -1 none
  bool overflow_shown = false;         // message 104 already shown in this pass
  std::string file_path;               // data_dir + form name + ".FEC"
};

}  // namespace qv
