// The custom screen image and its file are not built yet: the image is empty
// and writing it has nothing to write.
#include "quorvel/custom_screen/custom_screen.h"
namespace qv {
void read_custom_screen(Quorvel&, std::string_view) {}
bool write_custom_screen(Quorvel&, bool) { return true; }
uint8_t custom_screen_char(const Quorvel&, int, int) { return ' '; }
void set_custom_screen_char(Quorvel&, int, int, uint8_t) {}
}  // namespace qv
