#pragma once
// The bytes of a custom screen file: the label colour, then for each cell in
// row-major order from (0, 0) its attribute and its character, up to the last
// cell whose character is not a space.
//
// The character 255 is never stored: it reads back as a space, and a cell
// holding it is written as a space. Neither direction needs a file or the
// program, so the format is tested and fuzzed on its own.
#include <cstdint>
#include <span>
#include <vector>

#include "quorvel/custom_screen/custom_screen_state.h"

namespace qv {

// The longest file that holds anything: the colour byte and every cell.
constexpr std::size_t kScreenFileMaxSize = 1 + 2 * kScreenImageCells;
constexpr uint8_t kUnstorableChar = 255;

// Takes a file's bytes into the image. An empty file gives a screen of spaces
// in the current label colour; otherwise its first byte becomes the label and
// drawing colour, each whole cell pair a cell, and every cell from the first
// one the file does not cover on a space in the label colour. Bytes after the
// last cell are ignored.
void decode_screen_file(std::span<const uint8_t> file, CustomScreenState& screen);

// The file's bytes for the image; the image is not changed.
std::vector<uint8_t> encode_screen_file(const ScreenImage& image, uint8_t label_colour);

}  // namespace qv
