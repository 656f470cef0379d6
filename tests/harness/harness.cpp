#include "tests/harness/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/codepage/cp437.h"
#include "quorvel/shell/shell.h"

namespace harness {

namespace {

const std::map<std::string, uint16_t, std::less<>>& named_keys() {
  static const std::map<std::string, uint16_t, std::less<>> names = {
      {"Enter", 13}, {"Esc", 27}, {"Tab", 9}, {"Shift+Tab", 0x0F00}, {"Backspace", 8},
      {"Ctrl+Backspace", 127}, {"Ctrl+Enter", 10}, {"Space", ' '},
      {"F1", 0x3B00}, {"F2", 0x3C00}, {"F3", 0x3D00}, {"F4", 0x3E00}, {"F5", 0x3F00},
      {"F6", 0x4000}, {"F7", 0x4100}, {"F8", 0x4200}, {"F9", 0x4300}, {"F10", 0x4400},
      {"Home", 0x4700}, {"Up", 0x4800}, {"PgUp", 0x4900}, {"Left", 0x4B00}, {"Right", 0x4D00},
      {"End", 0x4F00}, {"Down", 0x5000}, {"PgDn", 0x5100}, {"Ins", 0x5200}, {"Del", 0x5300},
      {"Ctrl+End", 0x7500}, {"Ctrl+PgDn", 0x7600}, {"Ctrl+Home", 0x7700}, {"Ctrl+PgUp", 0x8400},
      {"Ctrl+Left", 0x7300}, {"Ctrl+Right", 0x7400},
  };
  return names;
}

const uint16_t kAltLetters[26] = {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
                                  0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
                                  0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00};

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

uint16_t key_code(std::string_view name) {
  const auto& names = named_keys();
  if (auto it = names.find(name); it != names.end()) return it->second;
  if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
    char c = static_cast<char>(name[4] | 0x20);
    if (c >= 'a' && c <= 'z') return kAltLetters[c - 'a'];
  }
  if (name.size() > 2 && name.substr(0, 2) == "0x") return static_cast<uint16_t>(std::stoul(std::string(name), nullptr, 16));
  if (name.size() == 1) return static_cast<uint8_t>(name[0]);
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

const char kPlainPrinterConfig[] = "10\n\n32\n8\n\n\n\n\n\n\n\nN\n0\n0\n1\n";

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
  machine_ = platform::make_test_machine(dir_.string(), &parts_, options.colour);
  program_ = std::make_unique<qv::Quorvel>(*machine_);
  parts_.keyboard->on_exhausted = [this] { snapshot(); };
}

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

std::string Session::read_file(const std::string& relative) const {
  std::ifstream in(dir_ / relative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Session::file_exists(const std::string& relative) const { return std::filesystem::exists(dir_ / relative); }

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

int Session::run(const std::vector<std::string>& args) {
  int status = -1;
  bool returned = call([&] { status = qv::run_quorvel(*program_, args); });
  return returned ? status : -1;
}

std::string Session::row_bytes(int r) const {
  const platform::Display& d = have_snapshot_ ? screen_at_stop_ : machine_->display;
  std::string out;
  for (int c = 0; c < platform::Display::kCols; ++c) out += static_cast<char>(d.ch(r, c));
  return out;
}

std::string Session::row(int r) const {
  const platform::Display& d = have_snapshot_ ? screen_at_stop_ : machine_->display;
  return d.row_text(r);
}

std::string Session::screen_text() const {
  std::string out;
  for (int r = 0; r < platform::Display::kRows; ++r) {
    if (r) out += '\n';
    out += row(r);
  }
  return out;
}

uint8_t Session::attr(int r, int c) const {
  const platform::Display& d = have_snapshot_ ? screen_at_stop_ : machine_->display;
  return d.attr(r, c);
}

uint8_t Session::ch(int r, int c) const {
  const platform::Display& d = have_snapshot_ ? screen_at_stop_ : machine_->display;
  return d.ch(r, c);
}

}  // namespace harness
