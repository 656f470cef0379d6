/*
 * Resets cairo first, because its cached fonts still hold fontconfig patterns.
 */
#include "quorvel/preview/drawing_caches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace qv::preview {

void release_drawing_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace qv::preview
