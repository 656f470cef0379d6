#pragma once
// Writes a cairo image surface as a PNG file with fast compression: preview
// pages are mostly white paper, which compresses well even at the fastest
// level, and cairo's own writer spends most of a page's time compressing.
#include <cairo.h>

#include <string>

namespace qv::preview {

// True when the file was written.
bool write_png_file(cairo_surface_t* image, const std::string& path);

}  // namespace qv::preview
