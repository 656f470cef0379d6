#pragma once
// The files of a form by directory prefix and name, and removing them.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct Quorvel;

// `dir` + `name` + `extension`.
std::string form_file(std::string_view dir, std::string_view name, std::string_view extension);
// The layout database is written under this name and renamed when complete.
inline constexpr std::string_view kNewLayoutExtension = ".FEW";

// Deletes every file of form `name` in `dir`: the layout, copies, calculation
// and page-mark databases, the custom screen and a layout left half written.
// The mail-merge file (".FEA") is the user's and stays. Missing files are
// passed over. 0, or the status of the first file that could not be deleted.
int16_t remove_form_files(Quorvel& q, std::string_view dir, std::string_view name);

}  // namespace qv
