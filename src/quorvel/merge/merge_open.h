#pragma once
// Opening and closing the merge file.
#include <string>

namespace qv {

struct Quorvel;

// data_dir + form name + ".FEA".
std::string merge_file_path(const Quorvel& q);
// Opens the merge file for reading in `mode` (importing all or one at a
// time); otherwise message 103 and false.
bool merge_open_for_reading(Quorvel& q, int mode);

}  // namespace qv
