/*
 * Reads the help source line by line and builds the book of topics, collecting errors as it goes
 * instead of stopping at the first. Lines are sorted into comments, directives and text; @topic
 * opens a topic, @menu ties menu entries to it, and text lines are converted to code page 437 and
 * appended. The parser's state is the current topic and whether its text has begun, which decides
 * what a line may do. The book is handed out filled only when there were no errors.
 */
#include "tools/qvhelp/help_source.h"

#include <map>

#include "platform/codepage/cp437.h"
#include "platform/codepage/utf8.h"
#include "quorvel/help/help_record.h"
#include "quorvel/help/help_text.h"

namespace qvhelp {

namespace {

constexpr std::size_t kTabStop = 8;
// A topic's line count is a 16-bit number in its index record.
constexpr std::size_t kMaxTopicLines = 32767;

bool name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// The checks run in this order so that name[0] is read only after the name is known not to be
// empty.
std::string name_problem(std::string_view name) {
  if (name.empty()) return "a topic needs a name";
  if (name.size() > qv::help_record::kMaxNameLength) return "topic name longer than 11 characters";
  for (char c : name) {
    if (!name_character(c)) return "a topic name holds only letters, digits, '-', '_' and '.'";
  }
  if (name[0] == '-' || name[0] == '_' || name[0] == '.') return "a topic name begins with a letter or a digit";
  return {};
}

// The column is the count of bytes already put out, so the input must already have one byte per
// character: in "a\tb" the tab at column 1 becomes 7 spaces and b stands at column 8.
std::string expand_tabs(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\t') {
      out.append(kTabStop - out.size() % kTabStop, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

// Call line() for the lines in order, then finish() once, since the last topic is closed and
// checked there. The directory and the result are held by reference and must outlive the parser.
class Parser {
 public:
  Parser(const MenuDirectory& menus, ParsedHelp& out) : menus_(menus), out_(out) {}

  void line(int number, std::string_view raw) {
    number_ = number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.starts_with("#")) return;
    if (raw.starts_with("@")) {
      directive(raw);
      return;
    }
    // One backslash is dropped and the rest goes straight to text(), so "\@home" is not taken for
    // a directive and "\\x" keeps one backslash.
    if (raw.starts_with("\\")) raw.remove_prefix(1);
    text(raw);
  }

  void finish() {
    end_topic();
    // Reported only when nothing else went wrong: a source whose sole topic was refused already
    // has its error.
    if (out_.book.topics.empty() && out_.errors.empty()) out_.errors.push_back("the source holds no topic");
  }

 private:
  void fail(const std::string& message) { out_.errors.push_back("line " + std::to_string(number_) + ": " + message); }

  void directive(std::string_view raw) {
    const std::size_t space = raw.find(' ');
    const std::string_view word = raw.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view{} : raw.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (word == "@topic") {
      topic(rest);
    } else if (word == "@menu") {
      menu(rest);
    } else {
      fail("unknown directive " + std::string(word) + " (a text line that begins with '@' is written \\@)");
    }
  }

  void topic(std::string_view name) {
    // Closing the old topic first clears current_ before push_back below can move the topics in
    // memory and leave the pointer dangling.
    end_topic();
    if (std::string problem = name_problem(name); !problem.empty()) {
      fail(problem);
      return;
    }
    // emplace leaves an existing entry as it is, so at->second is still the line of the first
    // definition.
    if (auto [at, fresh] = topic_lines_.emplace(std::string(name), number_); !fresh) {
      fail("topic " + std::string(name) + " is already defined at line " + std::to_string(at->second));
      return;
    }
    out_.book.topics.push_back({std::string(name), {}, {}});
    current_ = &out_.book.topics.back();
    text_started_ = false;
  }

  void menu(std::string_view path) {
    if (!current_) {
      fail("@menu before the first @topic");
      return;
    }
    if (text_started_) {
      fail("@menu lines come right after their @topic, before its text");
      return;
    }
    std::optional<int> entry = menus_.find(path);
    if (!entry) {
      fail("no menu entry \"" + std::string(path) + "\" (write it as Menu > Word, for example Copy > Save)");
      return;
    }
    if (auto [at, fresh] = entry_topics_.emplace(*entry, current_->name); !fresh) {
      fail(std::string(path) + " already shows topic " + at->second);
      return;
    }
    current_->entries.push_back(*entry);
  }

  void text(std::string_view raw) {
    if (!current_) {
      if (raw.find_first_not_of(' ') != std::string_view::npos) fail("text before the first @topic");
      return;
    }
    std::string bytes;
    // Plain ASCII passes as UTF-8 and comes out unchanged. Bytes that are not valid UTF-8 are
    // taken as code page 437 already and kept as they are.
    if (utf8::is_valid(raw)) {
      std::size_t bad = 0;
      std::optional<std::string> converted = cp437::utf8_to_bytes(raw, &bad);
      if (!converted) {
        fail("a character code page 437 lacks, at byte " + std::to_string(bad + 1));
        return;
      }
      bytes = std::move(*converted);
    } else {
      bytes = std::string(raw);
    }
    if (bytes.find('\0') != std::string::npos) {
      fail("the character NUL cannot be shown");
      return;
    }
    // Tabs are expanded after the conversion and before the width check, so the limit counts
    // columns as shown; trailing spaces do not count towards it.
    bytes = expand_tabs(bytes);
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    if (bytes.size() > qv::kHelpLineWidth) {
      fail("line longer than " + std::to_string(qv::kHelpLineWidth) + " characters (the help window's width)");
      return;
    }
    // Returning before text_started_ is set lets a blank line stand between @topic and its @menu
    // lines.
    if (!text_started_ && bytes.empty()) return;  // blank lines before the text
    text_started_ = true;
    if (current_->lines.size() == kMaxTopicLines) {
      fail("topic " + current_->name + " has more than " + std::to_string(kMaxTopicLines) + " lines");
      return;
    }
    current_->lines.push_back(std::move(bytes));
  }

  void end_topic() {
    if (!current_) return;
    while (!current_->lines.empty() && current_->lines.back().empty()) current_->lines.pop_back();
    if (current_->lines.empty()) {
      // fail() would name the line now being read, which is already the next @topic or the end of
      // the source; the line that defined the topic is looked up instead.
      out_.errors.push_back("topic " + current_->name + " (line " + std::to_string(topic_lines_[current_->name]) +
                            ") has no text");
    }
    current_ = nullptr;
  }

  const MenuDirectory& menus_;
  ParsedHelp& out_;
  int number_ = 0;
  HelpTopic* current_ = nullptr;  // the last topic: nothing is added behind it while it is current
  bool text_started_ = false;
  std::map<std::string, int> topic_lines_;   // topic name -> the line that defines it
  std::map<int, std::string> entry_topics_;  // menu entry -> its topic
};

}  // namespace

ParsedHelp parse_help_source(std::string_view text, const MenuDirectory& menus) {
  ParsedHelp out;
  Parser p(menus, out);
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline runs to the end of the text. After a final newline `at` equals
    // the size and the loop ends, so no extra empty line is parsed.
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    p.line(++number, text.substr(at, end - at));
    at = end + 1;
  }
  p.finish();
  // One error empties the whole book, so a caller cannot lay out a partly parsed source.
  if (!out.errors.empty()) out.book = {};
  return out;
}

}  // namespace qvhelp
