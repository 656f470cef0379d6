// The server address of --database: checking it, and masking its password,
// on any text. A password put into a URL's user part or a password= word
// never comes out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/database_option.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)platform::database_url_refused(text);
  (void)platform::mask_password(text);

  std::vector<std::string> words{"--database=" + text, "--schema=" + text, text};
  platform::DatabaseChoice choice;
  (void)platform::take_database_options(words, choice);
  (void)platform::settle_database_option(choice, text);

  // A secret of letters and digits, placed where a password goes.
  std::string secret;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) secret += c;
  }
  if (secret.size() >= 4) {
    const std::string url = platform::mask_password("postgresql://clerk:" + secret + "@db/shop?" + text);
    if (url.rfind("postgresql://clerk:***@db/shop?", 0) != 0) std::abort();
    const std::string words = platform::mask_password("host=db password=" + secret + " " + text);
    if (words.rfind("host=db password=***", 0) != 0) std::abort();
  }
  return 0;
}
