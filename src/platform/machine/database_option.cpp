#include "platform/machine/database_option.h"

#include <cctype>
#include <filesystem>

namespace platform {

namespace {

const std::string kDatabaseChoice = "--database=";
const std::string kSchemaOption = "--schema=";
const std::string kMask = "***";

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_keyword_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool has_url_scheme(std::string_view text) {
  return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The end of a connection-string value starting at `at`: a quoted one ends
// after its closing quote (backslash escapes the next character), a bare one
// at the next blank. `closed` tells whether a quoted value was closed.
std::size_t value_end(std::string_view text, std::size_t at, bool* closed = nullptr) {
  if (closed) *closed = true;
  if (at < text.size() && text[at] == '\'') {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '\'') {
        return i + 1;
      }
    }
    if (closed) *closed = false;
    return text.size();
  }
  std::size_t i = at;
  while (i < text.size() && !is_space(text[i])) i += text[i] == '\\' ? 2 : 1;
  return std::min(i, text.size());
}

std::string connection_string_refused(std::string_view text) {
  std::size_t i = 0;
  bool any = false;
  while (true) {
    while (i < text.size() && is_space(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t key_start = i;
    while (i < text.size() && is_keyword_char(text[i])) ++i;
    if (i == key_start) return "a connection string is words of the form key=value";
    const std::string_view key = text.substr(key_start, i - key_start);
    while (i < text.size() && is_space(text[i])) ++i;
    if (i == text.size() || text[i] != '=') return "\"" + std::string(key) + "\" in the connection string has no \"=value\"";
    ++i;
    while (i < text.size() && is_space(text[i])) ++i;
    bool closed = true;
    i = value_end(text, i, &closed);
    if (!closed) return "a quoted value in the connection string has no closing quote";
    any = true;
  }
  if (!any) return "the server address is empty";
  return "";
}

// Masks the password of a URL's user part: between the first ':' after
// "://" and the last '@' before the query.
std::string mask_url_user_password(std::string text) {
  const std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string::npos) return text;
  const std::size_t authority = scheme_end + 3;
  const std::size_t query = std::min(text.find('?', authority), text.size());
  const std::size_t at = text.rfind('@', query == 0 ? 0 : query - 1);
  if (at == std::string::npos || at < authority) return text;
  const std::size_t colon = text.find(':', authority);
  if (colon == std::string::npos || colon > at) return text;
  return text.substr(0, colon + 1) + kMask + text.substr(at);
}

// Masks every password=VALUE whose keyword starts a word: at the start, after
// a blank, or after '?' / '&' in a URL's query.
std::string mask_password_words(std::string text, bool url) {
  const std::string_view keyword = "password";
  for (std::size_t i = 0; i + keyword.size() <= text.size(); ++i) {
    const bool starts_word = i == 0 || is_space(text[i - 1]) || (url && (text[i - 1] == '?' || text[i - 1] == '&'));
    if (!starts_word || !equal_ignoring_case(std::string_view(text).substr(i, keyword.size()), keyword)) continue;
    std::size_t j = i + keyword.size();
    while (!url && j < text.size() && is_space(text[j])) ++j;
    if (j == text.size() || text[j] != '=') continue;
    ++j;
    while (!url && j < text.size() && is_space(text[j])) ++j;
    std::size_t end = j;
    if (url) {
      while (end < text.size() && text[end] != '&' && text[end] != '#') ++end;
    } else {
      end = value_end(text, j);
    }
    text = text.substr(0, j) + kMask + text.substr(end);
    i = j + kMask.size() - 1;
  }
  return text;
}

}  // namespace

std::string database_url_refused(std::string_view url) {
  if (url.empty()) return "--database needs the server's address: a postgresql:// URL or a connection string";
  for (char c : url) {
    if (is_control(c)) return "the server address holds a control character";
  }
  if (has_url_scheme(url)) {
    for (char c : url) {
      if (is_space(c)) return "a postgresql:// URL holds no blanks (write a blank as %20)";
    }
    return "";
  }
  if (url.find("://") != std::string_view::npos) {
    return "\"" + mask_password(url) + "\" is not a postgresql:// URL";
  }
  if (std::string reason = connection_string_refused(url); !reason.empty()) {
    return "\"" + mask_password(url) + "\" is neither a postgresql:// URL nor a connection string (" + reason + ")";
  }
  return "";
}

std::string mask_password(std::string_view text) {
  const bool url = text.find("://") != std::string_view::npos;
  std::string masked(text);
  if (url) masked = mask_url_user_password(std::move(masked));
  return mask_password_words(std::move(masked), url);
}

std::string schema_refused(std::string_view schema) {
  if (schema.empty()) return "the schema needs a name (--schema=NAME)";
  if (schema.size() > kMaxSchemaName) {
    return "the schema name \"" + std::string(schema) + "\" is longer than " + std::to_string(kMaxSchemaName) +
           " bytes (name a shorter one with --schema=NAME)";
  }
  for (char c : schema) {
    if (is_control(c)) return "the schema name holds a control character";
  }
  return "";
}

std::string schema_for_directory(const std::string& host_directory) {
  std::filesystem::path path = std::filesystem::absolute(host_directory).lexically_normal();
  std::string name = path.filename().string();
  if (name.empty()) name = path.parent_path().filename().string();
  return name;
}

std::string take_database_options(std::vector<std::string>& words, DatabaseChoice& option) {
  std::vector<std::string> rest;
  std::string refused;
  for (std::string& word : words) {
    if (word.rfind(kDatabaseChoice, 0) == 0) {
      option.url = word.substr(kDatabaseChoice.size());
      if (std::string reason = database_url_refused(option.url); !reason.empty() && refused.empty()) {
        refused = reason;
      }
    } else if (word.rfind(kSchemaOption, 0) == 0) {
      option.schema = word.substr(kSchemaOption.size());
      if (std::string reason = schema_refused(option.schema); !reason.empty() && refused.empty()) refused = reason;
    } else {
      rest.push_back(std::move(word));
    }
  }
  words = std::move(rest);
  return refused;
}

std::string settle_database_option(DatabaseChoice& option, const std::string& default_schema) {
  if (!option.on_server()) {
    return option.schema.empty() ? "" : "--schema names a schema on the server: give --database=URL with it";
  }
  if (std::string reason = database_url_refused(option.url); !reason.empty()) return reason;
  if (option.schema.empty()) {
    if (default_schema.empty()) return "the data directory has no folder name to name the schema: give --schema=NAME";
    if (std::string reason = schema_refused(default_schema); !reason.empty()) return reason;
    option.schema = default_schema;
    return "";
  }
  return schema_refused(option.schema);
}

std::string database_usage_lines() {
  return "  --database=URL   keep the record-manager files on a PostgreSQL server: a\n"
         "                   postgresql://USER@HOST/DATABASE URL or a connection string\n"
         "                   (\"host=... dbname=...\"); SQLite files otherwise\n"
         "  --schema=NAME    the server schema of the files (default: the last folder\n"
         "                   name of the data directory)\n";
}

}  // namespace platform
