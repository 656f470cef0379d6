// Driver files, DEFAULT.PTR and list.ptr as a person or another program may
// leave them. A configuration that reads must write out and read back the
// same, and writing that again must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quorvel/printing/config_text.h"
#include "quorvel/printing/driver_list.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool same(const qv::PrinterConfig& a, const qv::PrinterConfig& b) {
  return a.sequences == b.sequences && a.cr_flag == b.cr_flag && a.top_margin == b.top_margin &&
         a.left_margin == b.left_margin && a.port == b.port;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const std::string& line : qv::config_lines(text)) check(line.size() <= qv::kConfigLineLength);

  if (std::optional<qv::PrinterConfig> first = qv::parse_printer_config(text)) {
    for (const auto& sequence : first->sequences) check(sequence.back() == qv::kSequenceEnd);
    const std::string written = qv::format_printer_config(*first);
    std::optional<qv::PrinterConfig> second = qv::parse_printer_config(written);
    check(second.has_value());
    check(same(*first, *second));
    check(qv::format_printer_config(*second) == written);
  }

  const std::vector<std::string> names = qv::driver_names(text);
  check(names.size() <= qv::kMaxDrivers);
  for (const std::string& name : names) check(name.size() <= 8);

  const std::vector<std::string> description = qv::driver_description(text);
  check(description.size() <= qv::kMaxDescriptionLines);
  for (const std::string& line : description) check(line.size() <= qv::kDescriptionWidth);
  return 0;
}
