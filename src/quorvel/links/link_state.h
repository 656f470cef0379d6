#pragma once
// State of the links between forms: the layout of the form a link last led
// to, kept so that resolving a link while a copy is typed does not read the
// linked layout database again each time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

struct BlankTable;

// What identifies one state of a layout file on disk: the file and its
// write-ahead log, each by device, inode, size and modification time. A
// rebuilt or changed layout gives another identity.
using LayoutFileIdentity = std::array<int64_t, 8>;

struct LinkState {
  std::string layout_path;            // the DOS name the layout was read from
  LayoutFileIdentity identity{};
  std::shared_ptr<const BlankTable> layout;
};

}  // namespace qv
