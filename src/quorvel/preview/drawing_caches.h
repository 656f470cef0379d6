#pragma once
// cairo and fontconfig keep process-wide caches (fonts found, patterns
// matched) for the whole run. Freed here once nothing drawn is alive any
// more (at the end of a program or a test run), so leak checkers see a
// clean exit. Drawing may start again afterwards.
namespace qv::preview {

void release_drawing_caches();

}  // namespace qv::preview
