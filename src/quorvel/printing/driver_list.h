#pragma once
// list.ptr: the printer drivers the operator can choose from.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/printing/printer_state.h"

namespace qv {

struct Quorvel;

constexpr std::size_t kMaxDrivers = 18;
constexpr std::size_t kMaxDescriptionLines = 10;
constexpr std::size_t kDescriptionWidth = 44;

// The driver's file name, its name and ".DRV"; nothing when the name holds a
// path separator or a drive (drivers live in the working directory).
std::optional<std::string> driver_file_name(const DriverEntry& entry);
// The driver names list.ptr gives: every line beginning with neither a blank
// nor its end names one by its first 8 characters, trailing blanks removed;
// at most 18.
std::vector<std::string> driver_names(std::string_view list_text);
// A driver file's description: the text after ";" of its comment lines, at
// most 10 of at most 44 characters, in the screen's code page.
std::vector<std::string> driver_description(std::string_view driver_text);
// Fills q.print.drivers from list.ptr and each driver's ";" lines; a driver
// that cannot be opened shows message 33 and keeps an empty description.
// False (and message 71) when list.ptr is missing or names no driver.
bool read_driver_list(Quorvel& q);

}  // namespace qv
