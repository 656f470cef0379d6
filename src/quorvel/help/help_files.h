#pragma once
// The help files of the working directory.
#include <cstdint>

namespace qv {

inline constexpr char kHelpMenuFile[] = "HELP.MNU";
inline constexpr char kHelpIndexFile[] = "HELP.IDX";
inline constexpr char kHelpTextFile[] = "HELP.TXT";
// The record manager's read-only open mode: shared with other readers.
constexpr int16_t kHelpIndexOpenMode = -2;

}  // namespace qv
