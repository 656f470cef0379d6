#pragma once
// For test programs that draw: cairo's and fontconfig's caches are freed when
// every test has run, so the leak checker sees only what the tests left.
// Included by any number of a program's files, it registers once.
#include <gtest/gtest.h>

#include "quorvel/preview/drawing_caches.h"

namespace qv::preview {

class ReleaseDrawingCaches final : public ::testing::Environment {
 public:
  void TearDown() override { release_drawing_caches(); }
};

inline ::testing::Environment* const kReleaseDrawingCaches =
    ::testing::AddGlobalTestEnvironment(new ReleaseDrawingCaches);

}  // namespace qv::preview
