/*
 * Builds the operator's choice of printer drivers in q.print.drivers. read_driver_list turns
 * list.ptr into names first and then opens each name's .DRV file for its description, while the
 * two text parsers touch no program state. A driver whose file can't be read loses only its
 * description, whereas a list without names ends the read with false.
 */
#include "quorvel/printing/driver_list.h"

#include "platform/codepage/cp437.h"
#include "quorvel/printing/config_text.h"
#include "quorvel/printing/printer_files.h"
#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr std::size_t kNameLength = 8;

std::vector<std::string> description_of(Quorvel& q, const DriverEntry& entry) {
  std::optional<std::string> text;
  if (std::optional<std::string> file = driver_file_name(entry)) text = read_text_file(q, *file);
  if (!text) {
    show_message(q, msg::kPrinterDriverMissing);
    return {};
  }
  return driver_description(*text);
}

}  // namespace

std::optional<std::string> driver_file_name(const DriverEntry& entry) {
  if (entry.name.empty() || entry.name.find_first_of("/\\:") != std::string::npos) return std::nullopt;
  return entry.name + ".DRV";
}

std::vector<std::string> driver_names(std::string_view list_text) {
  std::vector<std::string> names;
  for (const std::string& line : config_lines(list_text)) {
    // Counts accepted names, so skipped lines don't use up the limit.
    if (names.size() == kMaxDrivers) break;
    if (line.empty() || line[0] == ' ') continue;
    // The cut comes before the trim: "LASER   Office" becomes "LASER   " and then "LASER".
    std::string name = line.substr(0, kNameLength);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> driver_description(std::string_view driver_text) {
  // Descriptions are shown on screen: a driver file written in UTF-8 is
  // turned into the screen's code page first, so 44 characters are 44 cells.
  std::vector<std::string> lines;
  for (const std::string& line : config_lines(cp437::text_file_to_bytes(driver_text))) {
    if (lines.size() == kMaxDescriptionLines) break;
    // A line holding only ";" gives an empty string, which still counts as a description line.
    if (!line.empty() && line[0] == ';') lines.push_back(line.substr(1, kDescriptionWidth));
  }
  return lines;
}

bool read_driver_list(Quorvel& q) {
  // Cleared before reading, so a failed read leaves no entries from an earlier list.
  q.print.drivers.clear();
  if (std::optional<std::string> text = read_text_file(q, "list.ptr")) {
    for (std::string& name : driver_names(*text)) q.print.drivers.push_back(DriverEntry{std::move(name), {}});
  }
  if (q.print.drivers.empty()) {
    show_message(q, msg::kNoPrinterDrivers);
    return false;
  }
  for (DriverEntry& entry : q.print.drivers) entry.description = description_of(q, entry);
  return true;
}

}  // namespace qv
