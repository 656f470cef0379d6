// Loading and saving the printer configuration, and its copy for the
// resident program's settings block.
#include <string>

#include "quorvel/ui/message_numbers.h"
#include "quorvel/printing/config_text.h"
#include "quorvel/printing/driver_list.h"
#include "quorvel/printing/printer_files.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr const char* kDefaultConfig = "DEFAULT.PTR";

}  // namespace



// Works on locals and replaces q.printer only after a successful parse, so an entry outside the
// list, an unreadable file and a parse error all give the message and leave the old configuration.
bool load_printer_config(Quorvel& q, int entry) {
  std::optional<std::string> name = kDefaultConfig;
  if (entry != 0) {
    name.reset();
    if (entry >= 1 && entry <= static_cast<int>(q.print.drivers.size())) {
      name = driver_file_name(q.print.drivers[static_cast<std::size_t>(entry - 1)]);
    }
  }
  std::optional<std::string> text;
  if (name) text = read_text_file(q, *name);
  std::optional<PrinterConfig> parsed;
  if (text) parsed = parse_printer_config(*text);
  if (!parsed) {
    show_message(q, msg::kPrinterDriverMissing);
    return false;
  }
  // The name comes from memory or the list, not from the file: entry 0 keeps the current name,
  // entry 2 takes drivers[1].name. The index is in range here, since an entry outside the list
  // left no text to parse.
  parsed->printer_name = entry == 0 ? q.printer.printer_name
                                    : q.print.drivers[static_cast<std::size_t>(entry - 1)].name;
  q.printer = *parsed;
  return true;
}

void save_printer_config(Quorvel& q) {
  if (!replace_text_file(q, kDefaultConfig, format_printer_config(q.printer))) {
    show_message(q, msg::kPrinterDriverMissing);
    return;
  }
  // Loading entry 0 again makes memory match what the file yields, except for the name; a failed
  // write has already returned with memory untouched.
  load_printer_config(q, 0);
}

records::PrinterSettings printer_settings(const Quorvel& q) { return printer_settings(q.printer); }

records::PrinterSettings printer_settings(const PrinterConfig& c) {
  records::PrinterSettings s;
  s.set_text(records::PrinterSettings::kPrinterName, records::PrinterSettings::kSequences, c.printer_name);
  for (std::size_t n = 0; n < records::PrinterSettings::kSequenceCount; ++n) {
    uint8_t* out = s.bytes.data() + records::PrinterSettings::kSequences + n * records::PrinterSettings::kSequenceSize;
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(kMaxSequenceBytes) && c.sequences[n][i] != kSequenceEnd; ++i) {
      out[i] = c.sequences[n][i];
    }
    // The rest of the slot is filled with the terminator: 27 64 becomes two bytes and eight FEh,
    // and a full nine-byte sequence still ends in one.
    for (; i < records::PrinterSettings::kSequenceSize; ++i) out[i] = records::PrinterSettings::kTerminator;
  }
  s.bytes[records::PrinterSettings::kCrFlag] = static_cast<uint8_t>(c.cr_flag);
  s.set_i16(records::PrinterSettings::kTopMargin, c.top_margin);
  s.set_i16(records::PrinterSettings::kLeftMargin, c.left_margin);
  s.set_i16(records::PrinterSettings::kPort, c.port);
  return s;
}

}  // namespace qv
