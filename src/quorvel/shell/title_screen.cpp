#include "quorvel/shell/title_screen.h"

#include <cstdio>
#include <string>

#include "platform/codepage/cp437.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// A line of the file is read in pieces of at most this many bytes (its line
// end included), each piece taking a row of its own.
constexpr std::size_t kPieceLength = 82;
constexpr std::size_t kLabelLength = 12;
constexpr int kLogoRows = 24;
constexpr int kPauseUnitMs = 15;
constexpr std::size_t kLogoReadLimit = 25 * kPieceLength * 4;

bool is_layout_control(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Splits text into the pieces a line reader with an 82-byte limit returns.
std::vector<std::string> read_pieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && end - i < kPieceLength && text[end] != '\n') ++end;
    if (end < text.size() && text[end] == '\n' && end - i < kPieceLength) ++end;
    std::string piece(text.substr(i, end - i));
    // Text ends at a NUL byte, as in a C string.
    if (auto nul = piece.find('\0'); nul != std::string::npos) piece.resize(nul);
    pieces.push_back(std::move(piece));
    i = end;
  }
  return pieces;
}

void set_title_label(Quorvel& q, const std::string& first_line) {
  TitleLabel& label = q.shell.title_label;
  label.text.fill(0);
  std::string text = first_line.substr(0, kLabelLength);
  for (char& c : text) {
    if (is_layout_control(c)) c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::copy(text.begin(), text.end(), label.text.begin());
  label.present = !text.empty();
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

void show_logo_text(Quorvel& q, std::string_view logo) {
  q.shell.title_label = TitleLabel{};
  hide_cursor(q);
  fill_window(q, 0, 0, 24, 79, attr_bright(q));
  std::vector<std::string> pieces = read_pieces(logo);
  if (!pieces.empty()) set_title_label(q, pieces[0]);
  for (std::size_t i = 1; i < pieces.size() && static_cast<int>(i) <= kLogoRows; ++i) {
    std::string line = pieces[i].substr(0, 80);
    for (char& c : line) {
      if (is_layout_control(c)) c = ' ';
    }
    put_text(q, static_cast<int>(i) - 1, 0, attr_bright(q), line);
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
  std::FILE* f = q.machine.fs().open("LOGO.TXT", "rb");
  if (f) {
    // Only 25 lines of at most 82 characters matter: read no more than they
    // can take in UTF-8, cut at a line end so no character is split.
    std::string raw(kLogoReadLimit + 1, '\0');
    raw.resize(std::fread(raw.data(), 1, raw.size(), f));
    std::fclose(f);
    if (raw.size() > kLogoReadLimit) {
      raw.resize(kLogoReadLimit);
      if (auto nl = raw.rfind('\n'); nl != std::string::npos) raw.resize(nl + 1);
    }
    show_logo_text(q, cp437::text_file_to_bytes(raw));
    return;
  }
  show_banner(q);
}

}  // namespace qv
