/*
 * Turns an RGB colour into a palette index by finding its best match in the colour cube and in the
 * grey ramp and keeping the closer of the two.
 */
#include "kelix/host/grid.h"

#include <cstdlib>

namespace kelix::host {

namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int cube_step(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

}  // namespace

uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b) {
  const int cr = cube_step(r), cg = cube_step(g), cb = cube_step(b);
  const int cube = distance(r, g, b, kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  // The grey ramp 232-255: 8, 18, .. 238.
  const int average = (r + g + b) / 3;
  // Adding 5 rounds to the nearest level: 127 gives 12, which is level 128.
  int grey = average < 8 ? 0 : (average - 8 + 5) / 10;
  if (grey > 23) grey = 23;
  const int level = 8 + grey * 10;
  // A tie goes to the cube. For 10, 200, 30 the cube steps are 0, 4, 0 at distance 1225, far
  // nearer than grey 78, so the result is 16 + 24 = 40.
  if (distance(r, g, b, level, level, level) < cube) return static_cast<uint8_t>(232 + grey);
  return static_cast<uint8_t>(16 + cr * 36 + cg * 6 + cb);
}

}  // namespace kelix::host
