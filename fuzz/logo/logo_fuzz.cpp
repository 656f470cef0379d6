// LOGO.TXT as any editor or program may leave it: `decode_logo` must keep the
// label and rows within the screen, show no line-layout control, and read a
// file the same whether its lines end in LF or CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quorvel/shell/title_screen.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool shows_layout_control(const std::string& text) {
  return text.find_first_of("\t\n\v\f\r") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const qv::LogoText logo = qv::decode_logo(file);
  check(logo.label.size() <= 12);
  check(logo.label.empty() || logo.label.back() != ' ');
  check(!shows_layout_control(logo.label));
  check(logo.rows.size() <= 24);
  for (const std::string& row : logo.rows) {
    check(row.size() <= 80);
    check(!shows_layout_control(row));
  }

  if (file.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (char c : file) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    const qv::LogoText same = qv::decode_logo(crlf);
    check(same.label == logo.label);
    check(same.rows == logo.rows);
  }
  return 0;
}
