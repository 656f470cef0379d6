// Saving and restoring rectangles of the screen for pop-up windows.
#include <new>

#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

int bytes_per_cell(int mode) { return mode == 0 ? 2 : 1; }

// Both corners belong to the rectangle, hence the + 1. The full screen, 0, 0 to 24, 79, in mode 0
// takes 25 * 80 * 2 = 4000 bytes.
std::size_t region_size(int top, int left, int bottom, int right, int mode) {
  return static_cast<std::size_t>((bottom - top + 1) * (right - left + 1) * bytes_per_cell(mode));
}

// Mode 0 takes character and attribute, mode 1 the character, mode 2 the attribute.
template <typename CellFn>
void for_each_cell_byte(Quorvel& q, int top, int left, int bottom, int right, int mode, CellFn fn) {
  auto& memory = q.machine.display.memory;
  // Counts the bytes handed to fn, not screen positions, so a block is packed row after row
  // without gaps. Saving and restoring must use the same mode and size.
  std::size_t at = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const std::size_t cell = static_cast<std::size_t>(platform::Display::offset(r, c));
      // fn gets the display byte by reference, so one walk serves both for reading and for
      // writing.
      if (mode == 0 || mode == 1) fn(memory[cell], at++);
      if (mode == 0 || mode == 2) fn(memory[cell + 1], at++);
    }
  }
}

}  // namespace

// Gives no block when memory runs out; restore_region then leaves the screen as it is.
SavedRegion save_region(Quorvel& q, int top, int left, int bottom, int right, int mode) {
  try {
    std::vector<uint8_t> block(region_size(top, left, bottom, right, mode));
    copy_region_out(q, top, left, bottom, right, mode, block.data());
    return block;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void restore_region(Quorvel& q, int top, int left, int bottom, int right, int mode, SavedRegion block) {
  if (!block) return;
  // A block too short for the rectangle is ignored whole, before any cell is written.
  if (block->size() < region_size(top, left, bottom, right, mode)) return;
  copy_region_in(q, top, left, bottom, right, mode, block->data());
}

// The block carries no length: the caller must provide at least region_size bytes.
void copy_region_out(Quorvel& q, int top, int left, int bottom, int right, int mode, uint8_t* block) {
  for_each_cell_byte(q, top, left, bottom, right, mode, [block](uint8_t& cell, std::size_t at) { block[at] = cell; });
}

void copy_region_in(Quorvel& q, int top, int left, int bottom, int right, int mode, const uint8_t* block) {
  for_each_cell_byte(q, top, left, bottom, right, mode, [block](uint8_t& cell, std::size_t at) { cell = block[at]; });
}

}  // namespace qv
