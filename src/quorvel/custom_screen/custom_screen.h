#pragma once
// The custom entry screen of a form.
#include <cstdint>
#include <string_view>
namespace qv {
struct Quorvel;
// True when the form's custom screen flag is set and the screen holds entry blanks.
bool custom_screen_in_use(Quorvel& q);
void load_custom_screen(Quorvel& q);
// Entry on the custom screen; returns the ending key. Only called when in use.
uint16_t custom_entry(Quorvel& q);
// Prints the copy through the custom screen (-1 nothing printed, 27 aborted, 0 done).
int print_custom(Quorvel& q, int mode);
void toggle_custom_printing(Quorvel& q);

// The image of the custom entry screen: 200 rows of 136 cells.
constexpr int kCustomScreenRows = 200;
constexpr int kCustomScreenCols = 136;
// Reads the custom screen file `path` into the image.
void read_custom_screen(Quorvel& q, std::string_view path);
// Writes the image to the form's custom screen file; in copy mode to the new
// form's file, with the page marks in the page table. False, after its
// message, when the file could not be created or written.
bool write_custom_screen(Quorvel& q, bool copy_mode);
// The character of image cell (row, col); rows 0..199, columns 0..135.
uint8_t custom_screen_char(const Quorvel& q, int row, int col);
void set_custom_screen_char(Quorvel& q, int row, int col, uint8_t c);
}  // namespace qv
