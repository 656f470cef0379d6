/*
 * Converts between the image and the bytes of its file. Encoding cuts the trailing cells that show
 * no character and decoding fills them again in the label colour, so the attribute of a cut cell
 * is lost. Both directions pass characters through stored_char, which is why a trailing 255 is cut
 * like a space.
 */
#include "quorvel/custom_screen/screen_file_format.h"

#include <algorithm>

namespace qv {

namespace {

uint8_t stored_char(uint8_t ch) { return ch == kUnstorableChar ? ' ' : ch; }

// Cells up to and including the last one that shows a character.
std::size_t stored_cell_count(const ScreenImage& image) {
  std::size_t count = kScreenImageCells;
  while (count > 0 && stored_char(image.chars[count - 1]) == ' ') --count;
  return count;
}

}  // namespace

void decode_screen_file(std::span<const uint8_t> file, CustomScreenState& screen) {
  ScreenImage& image = screen.image;
  if (file.empty()) {
    image.clear(screen.label_colour);
    return;
  }
  screen.label_colour = file[0];
  screen.draw_colour = file[0];
  // Four bytes give (4 - 1) / 2 = 1 cell, the odd byte being dropped. The empty case has returned
  // already, so size() - 1 cannot wrap.
  const std::size_t whole_cells = std::min((file.size() - 1) / 2, kScreenImageCells);
  for (std::size_t i = 0; i < whole_cells; ++i) {
    image.attrs[i] = file[1 + 2 * i];
    image.chars[i] = stored_char(file[2 + 2 * i]);
  }
  for (std::size_t i = whole_cells; i < kScreenImageCells; ++i) {
    image.attrs[i] = screen.label_colour;
    image.chars[i] = ' ';
  }
}

std::vector<uint8_t> encode_screen_file(const ScreenImage& image, uint8_t label_colour) {
  const std::size_t cells = stored_cell_count(image);
  std::vector<uint8_t> file;
  file.reserve(1 + 2 * cells);
  file.push_back(label_colour);
  for (std::size_t i = 0; i < cells; ++i) {
    file.push_back(image.attrs[i]);
    file.push_back(stored_char(image.chars[i]));
  }
  return file;
}

}  // namespace qv
