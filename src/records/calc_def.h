#pragma once
// One calculation definition: the 145-byte record of a form's calculation
// database and of a calculation-table slot. Blank references (BlankKey) are
// the low bytes of a blank's row and column and a zero byte.
#include <array>
#include <cstdint>

#include "records/byte_record.h"

namespace records {

using BlankKey = std::array<uint8_t, 3>;

inline BlankKey make_blank_key(uint16_t row, uint16_t column) {
  return {static_cast<uint8_t>(row & 0xFF), static_cast<uint8_t>(column & 0xFF), 0};
}
inline bool key_empty(const BlankKey& k) { return k[0] == 0; }

struct CalcRange {
  BlankKey first;
  BlankKey last;
  uint8_t direction;  // 'H' same row, 'V' same column
};

struct CalcDef : ByteRecord<145> {
  static constexpr std::size_t kTarget = 0, kPrecision = 3, kFormula = 5, kVariables = 86, kRanges = 116,
                               kCalcState = 144;
  static constexpr std::size_t kFormulaSize = 81, kVariableCount = 10, kRangeCount = 4, kRangeSize = 7;

  BlankKey key_at(std::size_t off) const { return {bytes[off], bytes[off + 1], bytes[off + 2]}; }
  void set_key_at(std::size_t off, const BlankKey& k) {
    for (std::size_t i = 0; i < 3; ++i) bytes[off + i] = k[i];
  }

  BlankKey target() const { return key_at(kTarget); }
  void set_target(const BlankKey& k) { set_key_at(kTarget, k); }
  bool free() const { return bytes[kTarget] == 0; }

  // The precision character "0".."9"; 0 when not set.
  uint8_t precision() const { return bytes[kPrecision]; }
  uint8_t precision_high() const { return bytes[kPrecision + 1]; }
  void set_precision(char p) {
    bytes[kPrecision] = static_cast<uint8_t>(p);
    bytes[kPrecision + 1] = 0;
  }

  // The formula field's bytes; the text ends at the first NUL within it.
  const uint8_t* formula_bytes() const { return bytes.data() + kFormula; }
  std::string formula() const { return text(kFormula, kFormulaSize); }
  void set_formula(std::string_view f) { set_text(kFormula, kFormulaSize, f); }

  BlankKey variable(std::size_t i) const { return key_at(kVariables + 3 * i); }
  void set_variable(std::size_t i, const BlankKey& k) { set_key_at(kVariables + 3 * i, k); }

  CalcRange range(std::size_t i) const {
    const std::size_t off = kRanges + kRangeSize * i;
    return {key_at(off), key_at(off + 3), bytes[off + 6]};
  }
  void set_range(std::size_t i, const CalcRange& r) {
    const std::size_t off = kRanges + kRangeSize * i;
    set_key_at(off, r.first);
    set_key_at(off + 3, r.last);
    bytes[off + 6] = r.direction;
  }

  uint8_t calc_state() const { return bytes[kCalcState]; }
  void set_calc_state(uint8_t s) { bytes[kCalcState] = s; }
};

static_assert(sizeof(CalcDef) == 145);
static_assert(CalcDef::kFormula == CalcDef::kPrecision + 2);
static_assert(CalcDef::kVariables == CalcDef::kFormula + CalcDef::kFormulaSize);
static_assert(CalcDef::kRanges == CalcDef::kVariables + 3 * CalcDef::kVariableCount);
static_assert(CalcDef::kCalcState == CalcDef::kRanges + CalcDef::kRangeSize * CalcDef::kRangeCount);

}  // namespace records
