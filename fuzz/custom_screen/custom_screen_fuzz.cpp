// The custom screen file reader on any bytes: the image it gives must write
// back to a file that reads back as the same screen, and never hold the
// character that cannot be stored.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "quorvel/custom_screen/screen_file_format.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t cell) {
  std::fprintf(stderr, "custom_screen: %s (cell %zu)\n", what, cell);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto first = std::make_unique<qv::CustomScreenState>();
  first->label_colour = 0x1E;
  qv::decode_screen_file(std::span<const uint8_t>(data, size), *first);

  const std::vector<uint8_t> file = qv::encode_screen_file(first->image, first->label_colour);
  if (file.empty() || file.size() > qv::kScreenFileMaxSize || file.size() % 2 == 0) fail("a file of a wrong size", 0);
  if (file[0] != first->label_colour) fail("the colour byte is not the label colour", 0);

  auto second = std::make_unique<qv::CustomScreenState>();
  qv::decode_screen_file(file, *second);
  const std::size_t stored = (file.size() - 1) / 2;
  for (std::size_t i = 0; i < qv::kScreenImageCells; ++i) {
    if (first->image.chars[i] == qv::kUnstorableChar) fail("a character 255 in the image", i);
    if (second->image.chars[i] != first->image.chars[i]) fail("a character changed on the way back", i);
    if (i < stored && second->image.attrs[i] != first->image.attrs[i]) fail("a colour changed on the way back", i);
  }
  if (qv::encode_screen_file(second->image, second->label_colour) != file) fail("writing again gives other bytes", 0);
  return 0;
}
