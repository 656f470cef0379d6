// Random keys through the whole program: the demo forms and printer drivers
// in a fresh directory, a script of keys drawn from a weighted alphabet with a
// fixed seed, then checks that nothing crashed, nothing looped without asking
// for a key and the program's tables are still whole.
//
// QV_MONKEY_SESSIONS raises the number of sessions (and seeds) for a long
// run by hand, QV_MONKEY_FIRST_SEED starts it at another seed and
// QV_MONKEY_KEYS sets the length of each script.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/printer/printer_ports.h"
#include "platform/recman/record_manager.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/program.h"
#include "quorvel/shell/menu_table.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

constexpr int kDefaultSessions = 40;
constexpr int kKeysPerSession = 250;

struct WeightedKey {
  const char* name;
  int weight;
};

// Menu letters often, so the program travels; editing keys and values for
// the entry screens; the rest now and then.
const WeightedKey kAlphabet[] = {
    {"u", 6}, {"a", 6}, {"s", 5}, {"e", 3}, {"d", 3}, {"k", 3}, {"w", 3}, {"f", 3}, {"l", 3},
    {"n", 5}, {"p", 4}, {"t", 4}, {"m", 3}, {"r", 5}, {"c", 4}, {"o", 2}, {"i", 2}, {"h", 2},
    {"y", 5}, {"q", 1},
    {"Enter", 14}, {"Esc", 10}, {"Tab", 5}, {"Shift+Tab", 3}, {"Up", 4}, {"Down", 5}, {"Left", 3},
    {"Right", 3}, {"PgUp", 2}, {"PgDn", 2}, {"Ctrl+PgUp", 1}, {"Ctrl+PgDn", 1}, {"Home", 2},
    {"End", 2}, {"Ins", 1}, {"Del", 1}, {"Backspace", 2}, {"Ctrl+End", 1}, {"F10", 2}, {"F1", 1},
    {"Alt+A", 1}, {"Alt+D", 1}, {"Alt+E", 1}, {"Alt+L", 1}, {"Alt+U", 1}, {"Alt+X", 1},
    {"0", 2}, {"1", 2}, {"2", 1}, {"5", 1}, {"9", 1}, {"/", 1}, {"-", 1}, {"$", 1}, {",", 1},
    {".", 1}, {"=", 1}, {"*", 1}, {"?", 1}, {"b", 1}, {"g", 1}, {"x", 1}, {"z", 1}, {"Space", 2},
};

std::string source_dir() {
  const char* dir = std::getenv("QV_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string read_source(const std::string& relative) {
  std::ifstream in(source_dir() + "/" + relative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int env_number(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// A script of `count` steps of key names; Quit stays out unless
// `allow_quit`. One step in twenty is a burst of typed characters, long
// enough now and then to run past the end of any blank.
std::vector<std::string> random_script(uint32_t seed, int count, bool allow_quit) {
  std::vector<const char*> names;
  std::vector<int> weights;
  for (const auto& k : kAlphabet) {
    if (!allow_quit && std::strcmp(k.name, "q") == 0) continue;
    names.push_back(k.name);
    weights.push_back(k.weight);
  }
  static const char kBurstChars[] = "0123456789ABCXYZabcxyz/-.,$ 7";
  std::mt19937 rng(seed);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> burst_length(1, 70);
  std::uniform_int_distribution<std::size_t> burst_char(0, sizeof kBurstChars - 2);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    if (percent(rng) < 5) {
      for (int n = burst_length(rng); n > 0; --n) {
        const char c = kBurstChars[burst_char(rng)];
        out.emplace_back(c == ' ' ? std::string("Space") : std::string(1, c));
      }
      continue;
    }
    out.emplace_back(names[pick(rng)]);
  }
  return out;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : " ") + k;
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Blanks at the edges: one character, wider than the screen, far out on
// the paper, every type as a key; a copy limit of one; hand-fed paper.
const char kEdgeForm[] =
    "form EDGES\n"
    "description \"Blanks at the edges\"\n"
    "feed-type H\ncopies-to-keep 1\nform-length 3\n"
    "blank 1 1 1 \"N\" N Y Y E\n"
    "blank 1 3 8 \"When\" D Y Y E\n"
    "blank 1 12 8 \"At\" T Y Y E\n"
    "blank 2 1 200 \"A long blank past the edge of the screen\" L Y Y E\n"
    "blank 2 700 79 \"Right\" R Y N E\n"
    "blank 3 1 30 \"Amount\" N Y Y E\n"
    "blank 3 40 77 \"Centred\" C Y N E\n"
    "blank 999 990 10 \"Last line\" L Y N E\n"
    "blank 999 1 8 \"\" D N N E\n";

// More blanks than one screen holds, compressed spacing, a limit of two.
std::string many_blank_form() {
  std::string text = "form MANY\nline-spacing C\nchar-spacing C\nfeed-type S\ncopies-to-keep 2\nform-length 120\n";
  for (int row = 1; row <= 120; ++row) {
    const char type = "LRCNDT"[row % 6];
    const int length = type == 'D' || type == 'T' ? 8 : 1 + row % 23;
    text += "blank " + std::to_string(row) + " 5 " + std::to_string(length) + " \"Blank " + std::to_string(row) +
            "\" " + type + " Y " + (row % 10 == 0 ? "Y" : "N") + " E\n";
  }
  return text;
}

// The demo forms (and, in some sessions, the edge forms or more forms than
// the form list shows at once) in the catalog update file, the drivers
// beside them.
void install_demo(harness::Session& s, bool edge_forms, bool many_forms) {
  std::vector<std::string> texts;
  for (int i = 1; many_forms && i <= 20; ++i) {
    texts.push_back("form F" + std::to_string(100 + i) + "\ndescription \"Form " + std::to_string(i) +
                    "\"\nblank 1 1 10 \"Only\" L Y Y E\n");
  }
  // The customer card before the invoice that links to it.
  for (const char* form : {"demo/CUSTOMER.form", "demo/INVOICE.form", "demo/CHECK.form", "demo/LABEL.form"}) {
    texts.push_back(read_source(form));
  }
  if (edge_forms) {
    texts.push_back(kEdgeForm);
    texts.push_back(many_blank_form());
  }
  formtext::BuildOptions options;
  options.fs = &s.machine().fs();
  for (const auto& text : texts) {
    formtext::BuildResult r = formtext::build_form_text(s.machine().recman(), "", text, options);
    ASSERT_TRUE(r.ok) << text.substr(0, 20) << ": " << (r.errors.empty() ? "" : r.errors[0]);
  }
  for (const char* file : {"EPSONFX.DRV", "EPSONLQ.DRV", "PLAIN.DRV", "list.ptr"}) {
    s.write_file(file, read_source(std::string("demo/") + file));
  }
}

// What the program's state must look like whenever it waits for a key.
void check_tables(harness::Session& s, std::vector<std::string>& faults) {
  qv::Quorvel& q = s.program();
  const int count = q.blanks.blank_count;
  if (count < 0 || count > qv::kMaxBlanks) {
    faults.push_back("blank_count " + std::to_string(count));
  } else if (q.blanks[count].length() != -1) {
    faults.push_back("no end marker at blank_count " + std::to_string(count));
  }

  // A copy in the buffer holds every value within its blank's length.
  if (q.shell.copy_state != 0 && count >= 0 && count <= qv::kMaxBlanks) {
    for (int i = 0; i < count; ++i) {
      const auto& b = q.blanks[i];
      const int end = b.data_offset() + b.length();
      if (end >= qv::kCopyRecordSize) {
        faults.push_back("blank " + std::to_string(i) + " value ends at " + std::to_string(end));
        continue;
      }
      if (strnlen(q.copy.value(b.data_offset()), static_cast<std::size_t>(b.length()) + 1) >
          static_cast<std::size_t>(b.length())) {
        faults.push_back("value of blank " + std::to_string(i) + " longer than its length");
      }
    }
  }

  // Open slots name files of this directory that exist.
  for (const auto& slot : q.files.slots) {
    if (slot.free()) continue;
    const std::size_t len = strnlen(slot.name.data(), slot.name.size());
    if (len == slot.name.size()) {
      faults.push_back("open slot name without its NUL");
      continue;
    }
    const std::string name(slot.name.data(), len);
    const std::string ext = upper(std::filesystem::path(name).extension().string());
    static const std::set<std::string> known = {".FEX", ".FEL", ".FE", ".FEP", ".FEC", ".IDX", ".UPD"};
    if (!known.count(ext) || !s.file_exists(name)) faults.push_back("open slot names " + name);
  }

  // The form list's rows hold consecutive forms of the catalog from row 4 on
  // (below the row a copied form's definition is typed on, which is not in
  // the catalog yet).
  const int first_listed = q.layout_save.copying_form ? qv::kFirstFormRow + 1 : qv::kFirstFormRow;
  for (int r = first_listed; r < qv::kLastFormRow; ++r) {
    const std::string& here = q.catalog.name_at(r);
    const std::string& next = q.catalog.name_at(r + 1);
    if (next.empty()) continue;
    if (here.empty() || !(here < next)) faults.push_back("form list rows " + std::to_string(r) + ": '" + here + "' then '" + next + "'");
  }

  // Each menu of the table keeps exactly one highlighted entry.
  const qv::MenuTable& t = q.shell.menu_table;
  for (int e = 0; e + 1 < qv::kMenuEntries; ++e) {
    if (t[static_cast<std::size_t>(e)].word_no != 0) continue;
    if (t[static_cast<std::size_t>(e + 1)].word_no == 0) break;
    int lit = 0;
    for (int o = e + 1; o < qv::kMenuEntries && t[static_cast<std::size_t>(o)].word_no != 0; ++o) {
      lit += t[static_cast<std::size_t>(o)].attr == t[0].attr;
    }
    if (lit != 1) faults.push_back("menu at " + std::to_string(e + 1) + " has " + std::to_string(lit) + " highlights");
  }
}

// A stored copy's stamp: "DEFAULT", or the date and hour "YYMMDDhh:mm".
bool plausible_stamp(const uint8_t* record) {
  const std::string stamp(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 12));
  if (stamp == "DEFAULT") return true;
  if (stamp.size() != 11 || stamp[8] != ':') return false;
  for (int i = 0; i < 11; ++i) {
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp[static_cast<std::size_t>(i)]))) return false;
  }
  return true;
}

// A number holds only digits and "-.,$"; a date only digits with "/" between
// its parts (parts never entered stay NUL).
bool value_fits_type(char type, const std::string& v) {
  if (type == 'N') return v.find_first_not_of("0123456789-.,$") == std::string::npos;
  if (type == 'D') {
    for (std::size_t i = 0; i < v.size(); ++i) {
      const bool separator = i == 2 || i == 5;
      if (separator ? v[i] != '/' : !std::isdigit(static_cast<unsigned char>(v[i]))) return false;
    }
  }
  return true;
}

// A double frame across the whole screen keeps both its sides: no value or
// window drawn inside it runs over the border.
void check_screen(harness::Session& s, std::vector<std::string>& faults) {
  constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC, kSide = 0xBA;
  for (int top = 0; top < platform::Display::kRows; ++top) {
    if (s.ch(top, 0) != kTopLeft || s.ch(top, 79) != kTopRight) continue;
    int bottom = top + 1;
    while (bottom < platform::Display::kRows && !(s.ch(bottom, 0) == kBottomLeft && s.ch(bottom, 79) == kBottomRight)) ++bottom;
    if (bottom == platform::Display::kRows) break;
    for (int r = top + 1; r < bottom; ++r) {
      if (s.ch(r, 0) != kSide || s.ch(r, 79) != kSide) faults.push_back("frame side broken on row " + std::to_string(r));
    }
    break;
  }
  const platform::Display& d = s.machine().display;
  if (!d.cursor_shape.hidden() && (d.cursor_row < 0 || d.cursor_row >= platform::Display::kRows || d.cursor_col < 0 ||
                                   d.cursor_col >= platform::Display::kCols)) {
    faults.push_back("cursor off the screen");
  }
}

// Every copies database holds records of the copy record's size, readable
// from first to last by stamp, with plausible stamps, every value within its
// blank, at most one default copy and no more copies than the form keeps.
void check_copies_databases(harness::Session& s, std::vector<std::string>& faults) {
  platform::RecordManager& rm = s.machine().recman();
  if (!rm.loaded()) rm.load();
  for (const auto& entry : std::filesystem::directory_iterator(s.dir())) {
    const std::string file = entry.path().filename().string();
    if (upper(entry.path().extension().string()) != ".FE") continue;
    std::string error;
    std::optional<formtext::FormDescription> form =
        formtext::export_form(rm, "", upper(entry.path().stem().string()), error);
    if (!form) {
      faults.push_back(file + ": no form: " + error);
      continue;
    }
    platform::PositionBlock pos;
    std::vector<uint8_t> data(4096);
    std::vector<uint8_t> key(256, 0);
    std::memcpy(key.data(), file.c_str(), file.size() + 1);
    int16_t st = rm.call(platform::recman_op::kOpen, pos, data, key, -2);
    if (st != 0) {
      faults.push_back(file + ": open status " + std::to_string(st));
      continue;
    }
    st = rm.call(platform::recman_op::kStat, pos, data, key, 0);
    const int record_length = data[0] | (data[1] << 8);
    if (st != 0 || record_length != qv::kCopyRecordSize) {
      faults.push_back(file + ": stat " + std::to_string(st) + " record length " + std::to_string(record_length));
    }
    const uint32_t stored = data[6] | (data[7] << 8) | (data[8] << 16) | (static_cast<uint32_t>(data[9]) << 24);
    uint32_t read = 0;
    int defaults = 0;
    std::fill(key.begin(), key.end(), 0);
    for (st = rm.call(platform::recman_op::kGetFirst, pos, data, key, 0); st == 0;
         st = rm.call(platform::recman_op::kGetNext, pos, data, key, 0)) {
      ++read;
      defaults += std::memcmp(data.data(), "DEFAULT", 8) == 0;
      if (!plausible_stamp(data.data())) faults.push_back(file + ": copy " + std::to_string(read) + " stamp");
      for (const auto& b : form->blanks) {
        const char* v = reinterpret_cast<const char*>(data.data() + b.data_offset());
        const std::string where = file + ": copy " + std::to_string(read) + " value at " + std::to_string(b.data_offset());
        const std::size_t len = strnlen(v, static_cast<std::size_t>(b.length()) + 1);
        if (len > static_cast<std::size_t>(b.length())) faults.push_back(where + " longer than " + std::to_string(b.length()));
        if (!value_fits_type(static_cast<char>(b.type()), std::string(v, std::min<std::size_t>(len, 8)))) {
          faults.push_back(where + " not a value of type " + std::string(1, static_cast<char>(b.type())) + ": " + std::string(v, len));
        }
      }
    }
    if (st != platform::recman_status::kEndOfFile) faults.push_back(file + ": walk ended with " + std::to_string(st));
    if (read != stored) faults.push_back(file + ": " + std::to_string(read) + " of " + std::to_string(stored) + " read");
    if (defaults > 1) faults.push_back(file + ": " + std::to_string(defaults) + " default copies");
    const long keep = std::atol(form->form.copies_to_keep().c_str());
    if (keep > 0 && static_cast<long>(read) - defaults > keep) {
      faults.push_back(file + ": " + std::to_string(read - static_cast<uint32_t>(defaults)) + " copies kept, limit " +
                       std::to_string(keep));
    }
    rm.call(platform::recman_op::kClose, pos, data, key, 0);
  }
}

// One line per session for runs by hand (and the screen when asked for).
void describe_session(harness::Session& s, uint32_t seed, int status, bool with_screen) {
  const qv::Quorvel& q = s.program();
  std::printf("seed %u status %d menu %d copy_state %d blanks %d printed %zu form %s\n", seed, status,
              q.shell.start_menu, q.shell.copy_state, q.blanks.blank_count, s.printer_output(0).size(),
              q.index.current_form_name().c_str());
  if (with_screen) std::printf("%s\n", s.screen_text().c_str());
}

// Runs one session; returns what went wrong (empty when nothing did).
std::vector<std::string> monkey_session(uint32_t seed, bool allow_quit) {
  std::vector<std::string> faults;
  // Some sessions on a monochrome terminal, without a printer configuration
  // or with the printer out of paper.
  harness::SessionOptions options;
  options.colour = seed % 7 != 3;
  options.printer_config = seed % 6 != 2;
  harness::Session s(options);
  if (seed % 5 == 1) s.printers().set_status(0, platform::printer_status::kOutOfPaper | platform::printer_status::kSelected);
  install_demo(s, seed % 2 == 0, seed % 3 == 0);
  if (::testing::Test::HasFatalFailure()) return {"demo set-up failed"};
  const std::vector<std::string> script = random_script(seed, env_number("QV_MONKEY_KEYS", kKeysPerSession), allow_quit);
  s.ahead("Space");
  s.keys(joined(script));
  int status = -2;
  try {
    status = s.run();
  } catch (const platform::RunawayProgram&) {
    faults.push_back("the program looped without waiting for a key");
  } catch (const std::exception& e) {
    faults.push_back(std::string("exception: ") + e.what());
  } catch (...) {
    faults.push_back("unknown exception");
  }
  if (faults.empty()) {
    if (status == -1) {
      check_tables(s, faults);
      check_screen(s, faults);
    } else if (status != 0) {
      faults.push_back("exit status " + std::to_string(status));
    }
    check_copies_databases(s, faults);
  }
  if (const char* verbose = std::getenv("QV_MONKEY_VERBOSE")) describe_session(s, seed, status, verbose[0] == '2');
  if (!faults.empty()) {
    faults.push_back("keys: " + joined(script));
    faults.push_back("screen:\n" + s.screen_text());
  }
  return faults;
}

TEST(MonkeyScenario, RandomKeysLeaveTheProgramWhole) {
  const int sessions = env_number("QV_MONKEY_SESSIONS", kDefaultSessions);
  const int first = env_number("QV_MONKEY_FIRST_SEED", 1);
  int failed = 0;
  for (int i = 0; i < sessions && failed < 3; ++i) {
    const uint32_t seed = static_cast<uint32_t>(first + i);
    // Quit (and its "y") may end a run early: only one session in eight offers it.
    std::vector<std::string> faults = monkey_session(seed, seed % 8 == 0);
    if (faults.empty()) continue;
    ++failed;
    std::string report;
    for (const auto& f : faults) report += f + "\n";
    ADD_FAILURE() << "seed " << seed << ":\n" << report;
  }
}

}  // namespace
