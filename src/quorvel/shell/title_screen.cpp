#include "quorvel/shell/title_screen.h"

#include <optional>
#include <string>

#include "platform/codepage/cp437.h"
#include "platform/codepage/utf8.h"
#include "quorvel/printing/printer_files.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// A line of more than this many characters is read in pieces of this many,
// each piece taking a row of its own.
constexpr std::size_t kPieceLength = 82;
constexpr std::size_t kLabelLength = 12;
constexpr std::size_t kLogoRows = 24;
constexpr std::size_t kLogoWidth = 80;
constexpr int kPauseUnitMs = 15;
// LOGO.TXT is read whole up to this size; only its first 25 pieces are shown.
constexpr std::size_t kLogoFileLimit = std::size_t{1} << 20;

bool is_layout_control(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first `count` pieces of the text's lines, line ends left off: a line
// of up to 82 characters is one piece, a longer one a piece for every 82.
std::vector<std::string> read_pieces(std::string_view text, std::size_t count) {
  std::vector<std::string> pieces;
  std::size_t i = 0;
  while (i < text.size() && pieces.size() < count) {
    std::size_t end = i;
    while (end < text.size() && end - i < kPieceLength && text[end] != '\n') ++end;
    std::string piece(text.substr(i, end - i));
    if (end < text.size() && text[end] == '\n') ++end;
    // Text ends at a NUL byte, as in a C string.
    if (auto nul = piece.find('\0'); nul != std::string::npos) piece.resize(nul);
    pieces.push_back(std::move(piece));
    i = end;
  }
  return pieces;
}

// A line end written as CR LF counts as one line end, as LF alone does.
std::string lf_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string blanked(std::string text) {
  for (char& c : text) {
    if (is_layout_control(c)) c = ' ';
  }
  return text;
}

// A file cut at the read limit may end inside a UTF-8 character; dropping
// that part keeps a UTF-8 file valid (the bytes are beyond what is shown).
void drop_cut_character(std::string& text) {
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const auto b = static_cast<uint8_t>(text[text.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    if (utf8::sequence_length(b) > static_cast<int>(back)) text.resize(text.size() - back);
    return;
  }
}

void set_title_label(Quorvel& q, const std::string& label_text) {
  TitleLabel& label = q.shell.title_label;
  label.text.fill(0);
  std::copy(label_text.begin(), label_text.end(), label.text.begin());
  label.present = !label_text.empty();
}

void pause_units(Quorvel& q, int units) {
  if (key_waiting(q)) return;
  q.machine.clock().pause_ms(units * kPauseUnitMs);
}

// The product name in a 5 x 7 dot font, each dot two columns wide.
constexpr const char* kLetters[7][7] = {
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
};
constexpr int kLetterTop = 2;       // upper tier: rows 2-8
constexpr int kReflectionTop = 12;  // lower tier: the lettering mirrored, rows 12-18
constexpr const char kTagline[] = "Fill in your business forms on the screen, print them onto the paper";

// The cells of banner row `row`: characters only, colours are chosen per tier.
std::string banner_row(int row) {
  std::string cells(80, ' ');
  auto draw_dots = [&](int font_row, uint8_t block) {
    for (int letter = 0; letter < 7; ++letter) {
      for (int x = 0; x < 5; ++x) {
        if (kLetters[letter][font_row][x] != '#') continue;
        std::size_t col = static_cast<std::size_t>(1 + letter * 11 + x * 2);
        cells[col] = static_cast<char>(block);
        cells[col + 1] = static_cast<char>(block);
      }
    }
  };
  if (row >= kLetterTop && row < kLetterTop + 7) draw_dots(row - kLetterTop, 0xDC);
  if (row == 10) {
    for (int c : {1, 2, 76, 77}) cells[static_cast<std::size_t>(c)] = static_cast<char>(0xDB);
    for (int c = 4; c <= 74; ++c) cells[static_cast<std::size_t>(c)] = static_cast<char>(0xDF);
  }
  if (row >= kReflectionTop && row < kReflectionTop + 7) draw_dots(6 - (row - kReflectionTop), 0xDF);
  if (row == 21) {
    std::string_view tag(kTagline);
    cells.replace(6, tag.size(), tag);
  }
  return cells;
}

}  // namespace

LogoText decode_logo(std::string_view file) {
  const std::string text = lf_line_ends(cp437::text_file_to_bytes(file));
  const std::vector<std::string> pieces = read_pieces(text, kLogoRows + 1);
  LogoText logo;
  if (pieces.empty()) return logo;
  logo.label = blanked(pieces[0].substr(0, kLabelLength));
  while (!logo.label.empty() && logo.label.back() == ' ') logo.label.pop_back();
  for (std::size_t i = 1; i < pieces.size(); ++i) logo.rows.push_back(blanked(pieces[i].substr(0, kLogoWidth)));
  return logo;
}

void show_logo_text(Quorvel& q, std::string_view file) {
  q.shell.title_label = TitleLabel{};
  hide_cursor(q);
  fill_window(q, 0, 0, 24, 79, attr_bright(q));
  const LogoText logo = decode_logo(file);
  set_title_label(q, logo.label);
  for (std::size_t row = 0; row < logo.rows.size(); ++row) {
    put_text(q, static_cast<int>(row), 0, attr_bright(q), logo.rows[row]);
  }
  put_text(q, 24, 64, static_cast<uint8_t>(attr_bright(q) | 0x80), "Press any key...");
  read_key(q);
}

void show_banner(Quorvel& q) {
  hide_cursor(q);
  fill_window(q, 0, 0, 24, 79, 0x07);
  put_text(q, 24, 52, 0x83, "Press any key to continue...");
  uint8_t colour_a = 0x03;
  uint8_t colour_b = 0x07;
  while (true) {
    for (int row = 0; row <= 22; ++row) {
      std::string cells = banner_row(row);
      uint8_t attr = row <= 10 ? colour_a : colour_b;
      write_cells(q, reinterpret_cast<const uint8_t*>(cells.data()), 80, row, 0, attr);
      pause_units(q, row == 22 ? 15 : 1);
    }
    std::swap(colour_a, colour_b);
    if (key_waiting(q)) break;
  }
  read_key(q);
  blink_on(q);
}

void show_title(Quorvel& q) {
  std::optional<std::string> file = read_text_file(q, "LOGO.TXT", kLogoFileLimit + 1);
  if (!file) {
    show_banner(q);
    return;
  }
  if (file->size() > kLogoFileLimit) {
    file->resize(kLogoFileLimit);
    drop_cut_character(*file);
  }
  show_logo_text(q, *file);
}

}  // namespace qv
