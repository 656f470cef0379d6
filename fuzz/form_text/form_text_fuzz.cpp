// The form description parser (qvform) on any text: it must never crash, and
// a description it accepts must come back the same through the writer: parse,
// write, parse again, and the two forms (blanks, calculations and the custom
// screen's image, colour and pages) must be equal byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qvform/form_text.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& written) {
  std::fprintf(stderr, "form text round trip: %s\nwritten text:\n%s\n", what.c_str(), written.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<formtext::TextError> errors;
  const formtext::FormDescription first = formtext::parse_form_text(text, errors);
  for (const auto& e : errors) (void)e.to_string();
  if (!errors.empty()) return 0;

  const std::string written = formtext::write_form_text(first);
  const formtext::FormDescription second = formtext::parse_form_text(written, errors);
  if (!errors.empty()) fail("the written text does not parse: " + errors[0].to_string(), written);
  if (first.form.bytes != second.form.bytes) fail("the catalog record changed", written);
  if (first.blanks.size() != second.blanks.size()) fail("the number of blanks changed", written);
  for (std::size_t i = 0; i < first.blanks.size(); ++i) {
    if (first.blanks[i].bytes != second.blanks[i].bytes) fail("blank " + std::to_string(i + 1) + " changed", written);
  }
  if (first.calcs.size() != second.calcs.size()) fail("the number of calculations changed", written);
  for (std::size_t i = 0; i < first.calcs.size(); ++i) {
    if (first.calcs[i].record().bytes != second.calcs[i].record().bytes) {
      fail("calculation " + std::to_string(i + 1) + " changed", written);
    }
  }
  if (first.screen.has_value() != second.screen.has_value()) fail("the custom screen came or went", written);
  if (first.screen) {
    if (first.screen->label_colour != second.screen->label_colour) fail("the screen colour changed", written);
    if (first.screen->image.chars != second.screen->image.chars) fail("the screen's text changed", written);
    if (first.screen->image.attrs != second.screen->image.attrs) fail("the screen's colours changed", written);
    if (first.screen->pages != second.screen->pages) fail("the page marks changed", written);
  }
  if (formtext::write_form_text(second) != written) fail("the text written twice differs", written);
  return 0;
}
