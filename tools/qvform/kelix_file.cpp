/*
 * Makes the bytes of a form file in memory and writes nothing to disk. The form is exported from
 * the record manager, the printer configuration is read and parsed, and both are encoded together
 * with the default screen colours. The result is then read back with kelix's own reader before it
 * is handed out. A step that fails returns early with `bytes` empty, while warnings do not stop
 * the work.
 */
#include "tools/qvform/kelix_file.h"

#include <cstdio>

#include "kelix/formfile/form_file.h"
#include "quorvel/printing/config_text.h"
#include "quorvel/printing/printing.h"
#include "records/kelix_form_file.h"
#include "tools/qvform/form_files.h"

namespace formtext {

namespace {

// Reading stops here, after 16 chunks of 4096 bytes; the rest of a longer file is not taken.
constexpr std::size_t kLargestConfigFile = 1 << 16;

// A missing file and an unreadable one are kept apart, because the caller may go on without the
// first but not with the second.
struct SmallFile {
  bool found = false;
  bool read = false;
  std::string text;
};

SmallFile read_small_file(const platform::DosFs& fs, const std::string& name) {
  SmallFile file;
  std::FILE* f = fs.open(name, "rb");
  if (!f) return file;
  file.found = true;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && file.text.size() < kLargestConfigFile) file.text.append(buf, n);
  file.read = std::ferror(f) == 0;
  std::fclose(f);
  return file;
}

}  // namespace

KelixFileResult make_kelix_form_file(const platform::DosFs& fs, platform::RecordManager& rm, std::string_view name,
                                     std::string_view driver) {
  KelixFileResult result;
  std::optional<FormDescription> form = export_form(rm, "", name, result.error);
  if (!form) return result;

  // The printer configuration as quorvel holds it: DEFAULT.PTR read at
  // start-up (its printer keeps the default name), or a driver chosen with
  // Printer (named after its file). Without the file it is the empty one.
  qv::PrinterConfig printer;
  const std::string config_file = driver.empty() ? std::string("DEFAULT.PTR") : std::string(driver) + ".DRV";
  const SmallFile config = read_small_file(fs, config_file);
  // Checked before parsing, since a failed read may leave the first part of the file in `text`.
  if (config.found && !config.read) {
    result.error = config_file + " could not be read";
    return result;
  }
  if (config.found) {
    std::optional<qv::PrinterConfig> parsed = qv::parse_printer_config(config.text);
    if (!parsed) {
      result.error = config_file + " holds a value that is not a byte or a 16-bit number";
      return result;
    }
    printer = *parsed;
    // Set after the assignment above, which replaces the whole configuration, name included.
    if (!driver.empty()) printer.printer_name = std::string(driver);
  } else if (driver.empty()) {
    result.warnings.push_back("there is no DEFAULT.PTR here: the printer gets no control sequences");
  } else {
    result.error = "there is no driver file " + config_file + " here";
    return result;
  }
  const records::SettingsBlock settings =
      records::SettingsBlock::compose(records::ScreenConfig::colour_defaults(), qv::printer_settings(printer));

  // Only a warning: the full list still goes to the encoder. The 599 in the message is written
  // out, so it has to follow kMaxBlanks.
  if (form->blanks.size() > records::KelixFormHeader::kMaxBlanks) {
    result.warnings.push_back("the form has " + std::to_string(form->blanks.size()) +
                              " blanks: the form file holds the first 599");
  }
  std::vector<uint8_t> bytes = records::encode_kelix_form_file(form->form, settings, form->blanks);
  // kelix checks every form file it reads; one it would refuse is not written.
  const kelix::FormFileResult check = kelix::read_form_file(bytes);
  if (!check.form) {
    result.error = "kelix would refuse this form: " + check.error;
    return result;
  }
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace formtext
