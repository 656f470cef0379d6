#pragma once
// Lines of the merge file as they are on disk. Lines are written in UTF-8
// (code page 437 on request) and end with CR LF; lines are read in UTF-8 or
// code page 437 and may end with LF, CR LF or CR CR LF.
#include <cstdio>
#include <string>

namespace qv {

enum class LineRead { kLine, kTooLong, kEnd };

struct MergeLine {
  std::string text;               // code page 437, without its line end
  bool ended_by_line_end = false;
};

// Reads the next line of `f`. A line longer than the merge line limit is
// passed over whole and reported as kTooLong; its pieces never become lines.
LineRead read_merge_file_line(std::FILE* f, MergeLine& line);

// The line as it goes on disk: converted unless `cp437`, then CR LF.
std::string disk_line(const std::string& cp437_line, bool cp437);

}  // namespace qv
