// The server address of --database: checking it, and masking its password,
// on any text. Masking twice gives what masking once gave, and a password put
// into a URL's user part or a password= word never comes out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/database_option.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)platform::database_url_refused(text);
  const std::string masked = platform::mask_password(text);
  if (platform::mask_password(masked) != masked) std::abort();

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
    for (const std::string& address : {"postgresql://clerk:" + secret + "@db/shop?" + text,
                                       "host=db password=" + secret + " " + text}) {
      const std::string hidden = platform::mask_password(address);
      if (hidden.find(":" + secret + "@") != std::string::npos || hidden.find("password=" + secret) != std::string::npos) {
        std::abort();
      }
    }
  }
  return 0;
}
