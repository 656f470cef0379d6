#pragma once
// The checks every layout passes before the engine formats onto it.
#include <optional>
#include <span>
#include <string>

#include "records/blank_record.h"

namespace kelix {

constexpr int kMaxBlanks = 599;        // blanks of one form, the end record not counted
constexpr int kMaxBlankLength = 999;   // a blank ends by print position 999
constexpr int kLastPrintPosition = 999;

// Why `records` is not a layout the engine can format onto, or nothing when
// it is: the blanks up to the first end record (`length` -1, which must come
// within 600 records), each with line and position from 1, a length from 0 to
// 999 ending by position 999, type L R C N D or T, print flag Y or N, in
// table order (by line, then position) without overlapping; and when any
// blank is printed, at least one printed blank that can hold a character.
// Records after the end record are not looked at.
std::optional<std::string> layout_error(std::span<const records::BlankRecord> records);

// The blanks before the first end record (all of them when there is none).
std::size_t blanks_before_end(std::span<const records::BlankRecord> records);

}  // namespace kelix
