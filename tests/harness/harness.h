#pragma once
// The scenario harness: the real program on the test machine, driven by a
// script of key names, in a temporary working directory of its own.
//
//   harness::Session s;                       // fresh temporary directory
//   s.keys("Enter Alt+U Down Enter");         // key names, separated by blanks
//   s.text("ACME Corp");                      // plain text, one key per character
//   s.run({"forms"});                         // start-up and main loop until the script runs out
//   EXPECT_EQ(s.row(24), ...);
//
// A scripted key enters the keyboard buffer only when the program waits for a
// key; keys added with ahead() are typed ahead (waiting at the next poll).
// When the script runs out while the program waits, the harness stops the
// program and the test inspects the screen, the printer bytes and the files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/test_machine.h"
#include "quorvel/program.h"

namespace harness {

// "Enter", "Esc", "Tab", "Shift+Tab", "Backspace", "Ctrl+Backspace", "Ctrl+Enter",
// "F1".."F10", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn",
// "Ins", "Del", "Ctrl+End", "Ctrl+Home", "Ctrl+PgUp", "Ctrl+PgDn", "Alt+A".."Alt+Z",
// "Space", a single character ("y", "7"), or "0x4400" for any code.
uint16_t key_code(std::string_view name);

// A file of the source tree's demo/ folder (empty when it cannot be read): the
// tree named by ctest's QV_SOURCE_DIR, else the one this harness was built from.
std::string read_demo_file(const std::string& name);

struct SessionOptions {
  bool colour = true;          // false: a terminal without colours (monochrome adapter)
  std::string working_dir;     // empty: a fresh temporary directory, removed afterwards
  // Writes a DEFAULT.PTR for a plain printer when the directory has none, as
  // a working installation has; false starts without one (message 33 at start-up).
  bool printer_config = true;
  // Writes the demo's help files (HELP.MNU, HELP.IDX, HELP.TXT) when the
  // directory has no HELP.IDX, as a working installation has; false starts
  // without them (message 117 at start-up).
  bool help_files = true;
  // Where the program keeps its record-manager files: SQLite files in the
  // working directory, or a server schema (the help index goes there too).
  platform::DatabaseChoice database;
};

// The DEFAULT.PTR a fresh session directory gets: a plain printer that moves
// the paper by line feeds, has no reverse line feed and no control codes.
extern const char kPlainPrinterConfig[];

class Session {
 public:
  Session();
  explicit Session(SessionOptions options);
  ~Session();

  const std::filesystem::path& dir() const { return dir_; }
  // Writes a file into the working directory (subdirectories are created).
  void write_file(const std::string& relative, std::string_view content) const;
  std::string read_file(const std::string& relative) const;
  bool file_exists(const std::string& relative) const;
  // Builds the help files from a help source (tools/qvhelp's format) into the
  // working directory; throws when the source has errors.
  void write_help(std::string_view source) const;

  // Script building.
  Session& keys(std::string_view names);       // names separated by blanks
  Session& text(std::string_view chars);       // each character one key
  Session& ahead(std::string_view names);      // typed ahead
  Session& then(std::function<void()> action); // runs when the program reaches it
  Session& set_clock(int year, int month, int day, int hour, int minute, int second = 0);
  Session& advance_clock_ms(int64_t ms);

  // Runs the whole program (start-up and main loop) with these arguments.
  // Returns the exit status, or -1 when it stopped because the script ran out.
  int run(const std::vector<std::string>& args = {});
  // Runs one piece of the program (a command, an editor) until it returns or
  // the script runs out; true when it returned.
  bool call(const std::function<void()>& fn);
  bool stopped_waiting() const { return stopped_waiting_; }

  // The screen as it was when the program stopped (or now, if it returned).
  std::string row(int r) const;                  // 80 columns of UTF-8 text
  std::string row_bytes(int r) const;            // 80 code page 437 bytes
  std::string screen_text() const;               // all 25 rows, '\n' between
  uint8_t attr(int r, int c) const;
  uint8_t ch(int r, int c) const;

  std::string& printer_output(int port = 0) { return parts_.printers->output[static_cast<std::size_t>(port)]; }

  platform::Machine& machine() { return *machine_; }
  qv::Quorvel& program() { return *program_; }
  platform::ScriptedKeyboard& keyboard() { return *parts_.keyboard; }
  platform::TestClock& clock() { return *parts_.clock; }
  platform::MemoryPrinterPorts& printers() { return *parts_.printers; }
  platform::TestFrontEnd& front_end() { return *parts_.front_end; }

 private:
  void snapshot();
  const platform::Display& shown() const { return have_snapshot_ ? screen_at_stop_ : machine_->display; }
  std::filesystem::path dir_;
  bool own_dir_ = false;
  platform::DatabaseChoice database_;
  platform::TestMachineParts parts_{};
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<qv::Quorvel> program_;
  platform::Display screen_at_stop_;
  bool have_snapshot_ = false;
  bool stopped_waiting_ = false;
};

}  // namespace harness
