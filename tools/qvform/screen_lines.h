#pragma once
// The custom entry screen lines of a description (see README.md): the label
// colour, named colours, text and paint rows, blank placements and page
// marks. Read as they come, then checked against the blanks once the whole
// description is known; and written back.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qvform/form_text.h"
#include "tools/qvform/words.h"

namespace formtext {

// Paint symbols are the printable ASCII characters other than the space,
// which stands for the label colour.
constexpr std::size_t kMaxScreenColours = 94;

class ScreenLines {
 public:
  static bool is_screen_line(std::string_view head);
  // Takes one line whose head `is_screen_line`; "" or what is wrong with it.
  std::string read(int line, const std::string& head, const std::vector<Token>& args);
  // The screen, when any screen line was given; places the blanks as the
  // place lines say.
  std::optional<ScreenDescription> finish(std::vector<records::BlankRecord>& blanks, std::vector<TextError>& errors,
                                          std::vector<TextError>& warnings);

 private:
  struct Row {
    int line = 0;
    std::string bytes;
  };
  struct Place {
    int line = 0;
    records::BlankId blank{};
    int row = 0;
    int col = 0;
    int entry = 0;
  };
  struct Page {
    int line = 0;
    ScreenPage page;
  };

  std::string read_colour(const std::vector<Token>& args);
  std::string read_row(int line, const std::vector<Token>& args, std::map<int, Row>& rows, const char* what);
  std::string read_place(int line, const std::vector<Token>& args);
  std::string read_page(int line, const std::vector<Token>& args);
  void place_blanks(ScreenDescription& s, std::vector<records::BlankRecord>& blanks, std::vector<TextError>& errors);
  void check_pages(std::size_t placed, std::vector<TextError>& errors);
  void warn_stray_underscores(const std::vector<records::BlankRecord>& blanks, std::vector<TextError>& warnings) const;

  bool any_ = false;
  std::optional<uint8_t> label_colour_;
  std::vector<ScreenColour> colours_;
  std::map<int, Row> text_, paint_;
  std::vector<Place> places_;
  std::vector<Page> pages_;
};

// The screen lines of `screen` with the placements of `blanks`, in the
// documented layout; empty when the screen needs more colours than there are
// paint symbols (`too_many_colours` then set, when given).
std::string write_screen_lines(const ScreenDescription& screen, const std::vector<records::BlankRecord>& blanks,
                               bool* too_many_colours = nullptr);

// The number of distinct attributes the image shows besides the label colour.
std::size_t screen_colour_count(const ScreenDescription& screen);

}  // namespace formtext
