#pragma once
// Reading and replacing whole text files of the working directory through
// the machine's DOS names.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Quorvel;

// The file's bytes (at most `limit`), or nothing when it cannot be opened.
std::optional<std::string> read_text_file(Quorvel& q, std::string_view name, std::size_t limit = 1 << 20);
// Writes `text` to a temporary file beside `name`, forces it to disk and
// renames it over `name`, so a crash leaves either the old or the new file.
bool replace_text_file(Quorvel& q, std::string_view name, std::string_view text);

}  // namespace qv
