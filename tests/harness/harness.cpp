/*
 * Runs the program against a scripted keyboard and keeps what it left behind for a test to
 * inspect. The Session constructor prepares the directory, then builds the machine on it and the
 * program on the machine. The script methods only queue keys and actions; call and run then
 * consume them. When the queue runs dry, the display is copied and ScriptExhausted ends the run,
 * and the screen readers use that copy instead of the live display.
 */
#include "tests/harness/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/keyboard/pc_keys.h"
#include "quorvel/help/help_files.h"
#include "quorvel/shell/shell.h"
#include "tools/qvhelp/help_build.h"

namespace harness {

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers cannot tell it from
// an empty file.
std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::string read_demo_file(const std::string& name) {
  const char* src = std::getenv("QV_SOURCE_DIR");
  // The three ".." strip harness.cpp, harness and tests from the path. This is done on the text
  // alone, because the file system would not step up from a regular file.
  const std::string root = src != nullptr ? std::string(src)
                                          : (std::filesystem::path(__FILE__) / "../../..").lexically_normal().string();
  return read_whole(root + "/demo/" + name);
}

namespace {

namespace pc_keys = platform::pc_keys;

// Built on the first call and shared afterwards. The transparent std::less<> lets key_code search
// with a string_view without making a string.
const std::map<std::string, uint16_t, std::less<>>& named_keys() {
  using pc_keys::Named;
  auto plain = [](Named k) { return pc_keys::named_code(k, {}); };
  auto ctrl = [](Named k) { return pc_keys::named_code(k, {.ctrl = true}); };
  static const std::map<std::string, uint16_t, std::less<>> names = {
      {"Enter", 13}, {"Esc", pc_keys::kEsc}, {"Tab", 9}, {"Shift+Tab", pc_keys::kShiftTab}, {"Backspace", 8},
      {"Ctrl+Backspace", 127}, {"Ctrl+Enter", 10}, {"Space", ' '},
      {"F1", plain(Named::F1)}, {"F2", plain(Named::F2)}, {"F3", plain(Named::F3)}, {"F4", plain(Named::F4)},
      {"F5", plain(Named::F5)}, {"F6", plain(Named::F6)}, {"F7", plain(Named::F7)}, {"F8", plain(Named::F8)},
      {"F9", plain(Named::F9)}, {"F10", plain(Named::F10)},
      {"Home", plain(Named::Home)}, {"Up", plain(Named::Up)}, {"PgUp", plain(Named::PgUp)},
      {"Left", plain(Named::Left)}, {"Right", plain(Named::Right)}, {"End", plain(Named::End)},
      {"Down", plain(Named::Down)}, {"PgDn", plain(Named::PgDn)}, {"Ins", plain(Named::Ins)},
      {"Del", plain(Named::Del)},
      {"Ctrl+End", ctrl(Named::End)}, {"Ctrl+PgDn", ctrl(Named::PgDn)}, {"Ctrl+Home", ctrl(Named::Home)},
      {"Ctrl+PgUp", ctrl(Named::PgUp)}, {"Ctrl+Left", ctrl(Named::Left)}, {"Ctrl+Right", ctrl(Named::Right)},
  };
  return names;
}

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

// Tries the forms in turn: table name, Alt with a letter, hexadecimal, single character. An "Alt+"
// name without a code falls through to the exception, while "0x4400" gives 4400h.
uint16_t key_code(std::string_view name) {
  const auto& names = named_keys();
  if (auto it = names.find(name); it != names.end()) return it->second;
  if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
    if (auto code = pc_keys::alt_letter_code(name[4])) return *code;
  }
  if (name.size() > 2 && name.substr(0, 2) == "0x") return static_cast<uint16_t>(std::stoul(std::string(name), nullptr, 16));
  // The cast through uint8_t keeps a byte such as 84h at 0084h; a signed char would widen to
  // FF84h.
  if (name.size() == 1) return static_cast<uint8_t>(name[0]);
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

// The extern declaration in the header gives this const array external linkage, which it would
// otherwise lack.
const char kPlainPrinterConfig[] = "10\n\n32\n8\n\n\n\n\n\n\n\nN\n0\n0\n1\n";

namespace {

// The demo's help files, built once per test program from demo/quorvel.help
// and then copied into every session that wants them.
const std::vector<std::pair<std::string, std::string>>& demo_help_files() {
  // If the lambda throws, the static stays uninitialised and the next call builds again.
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "quorvel-help-XXXXXX").string();
    // mkdtemp replaces the X's inside templ itself, so templ holds the real directory name from
    // here on.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    const qvhelp::BuildOutcome r = qvhelp::build_help(read_demo_file("quorvel.help"), templ);
    if (!r.errors.empty()) throw std::runtime_error("demo help: " + r.errors.front());
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* name : {qv::kHelpMenuFile, qv::kHelpIndexFile, qv::kHelpTextFile}) {
      out.emplace_back(name, read_whole(std::filesystem::path(templ) / name));
    }
    // The contents are in memory by now, so the directory can go; the error_code form keeps a
    // failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove_all(templ, ec);
    return out;
  }();
  return files;
}

}  // namespace

Session::Session() : Session(SessionOptions{}) {}

Session::Session(SessionOptions options) {
  if (options.working_dir.empty()) {
    std::string templ = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = templ;
    own_dir_ = true;
  } else {
    dir_ = options.working_dir;
  }
  if (options.printer_config && !file_exists("DEFAULT.PTR")) write_file("DEFAULT.PTR", kPlainPrinterConfig);
  // On a server the first session of a schema builds its help index there;
  // sessions that join another's directory find it.
  if (options.help_files && options.database.on_server()) {
    if (own_dir_) {
      const qvhelp::BuildOutcome r =
          qvhelp::build_help(read_demo_file("quorvel.help"), dir_.string(), options.database);
      if (!r.errors.empty()) throw std::runtime_error("demo help on the server: " + r.errors.front());
    }
  } else if (options.help_files && !file_exists("HELP.IDX")) {
    for (const auto& [name, bytes] : demo_help_files()) write_file(name, bytes);
  }
  // Kept so that write_help later builds into the same database as the program uses.
  database_ = options.database;
  machine_ = platform::make_test_machine(dir_.string(), &parts_, options.colour, options.database);
  program_ = std::make_unique<qv::Quorvel>(*machine_);
  // parts_ is filled by make_test_machine, so the callback can be set only after it. It captures
  // this, which holds because a Session can be neither copied nor moved.
  parts_.keyboard->on_exhausted = [this] { snapshot(); };
}

// The program holds a reference to the machine and must go first; the directory goes last, and
// only if this session created it.
Session::~Session() {
  program_.reset();
  machine_.reset();
  if (own_dir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

void Session::write_file(const std::string& relative, std::string_view content) const {
  auto path = dir_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string Session::read_file(const std::string& relative) const { return read_whole(dir_ / relative); }

void Session::write_help(std::string_view source) const {
  const qvhelp::BuildOutcome r = qvhelp::build_help(source, dir_.string(), database_);
  if (!r.errors.empty()) throw std::runtime_error("help source: " + r.errors.front());
}

bool Session::file_exists(const std::string& relative) const { return std::filesystem::exists(dir_ / relative); }

// An unknown name throws here, while the script is being built, not when the program reaches the
// key.
Session& Session::keys(std::string_view names) {
  for (const auto& w : split_words(names)) parts_.keyboard->add_key(key_code(w));
  return *this;
}

Session& Session::text(std::string_view chars) {
  for (char c : chars) parts_.keyboard->add_key(static_cast<uint8_t>(c));
  return *this;
}

Session& Session::ahead(std::string_view names) {
  for (const auto& w : split_words(names)) parts_.keyboard->add_key(key_code(w), true);
  return *this;
}

Session& Session::then(std::function<void()> action) {
  parts_.keyboard->add_action(std::move(action));
  return *this;
}

// The clock changes only when the script gets this far: after
// keys("F2").advance_clock_ms(500).keys("Enter"), the step lies between the two keys. The values
// are captured by copy because the action outlives this call.
Session& Session::set_clock(int year, int month, int day, int hour, int minute, int second) {
  return then([this, year, month, day, hour, minute, second] {
    parts_.clock->set(year, month, day, hour, minute, second);
  });
}

Session& Session::advance_clock_ms(int64_t ms) {
  return then([this, ms] { parts_.clock->advance_ms(ms); });
}

void Session::snapshot() {
  screen_at_stop_ = machine_->display;
  have_snapshot_ = true;
}

// Clearing the old snapshot first makes the readers show the live display after a normal return.
// Only ScriptExhausted is caught; any other exception reaches the test.
bool Session::call(const std::function<void()>& fn) {
  have_snapshot_ = false;
  stopped_waiting_ = false;
  try {
    fn();
    return true;
  } catch (const platform::ScriptExhausted&) {
    stopped_waiting_ = true;
    return false;
  }
}

// A program that itself returns -1 looks the same as one stopped by the end of the script;
// stopped_waiting() tells them apart.
int Session::run(const std::vector<std::string>& args) {
  int status = -1;
  bool returned = call([&] { status = qv::run_quorvel(*program_, args); });
  return returned ? status : -1;
}

std::string Session::row_bytes(int r) const {
  const platform::Display& d = shown();
  std::string out;
  for (int c = 0; c < platform::Display::kCols; ++c) out += static_cast<char>(d.ch(r, c));
  return out;
}

std::string Session::row(int r) const { return shown().row_text(r); }

std::string Session::screen_text() const {
  std::string out;
  for (int r = 0; r < platform::Display::kRows; ++r) {
    // The newline goes before each row but the first, so the text has no trailing one.
    if (r) out += '\n';
    out += row(r);
  }
  return out;
}

uint8_t Session::attr(int r, int c) const { return shown().attr(r, c); }

uint8_t Session::ch(int r, int c) const { return shown().ch(r, c); }

}  // namespace harness
