#pragma once
// The custom entry screen of a form: its image in memory (q.custom_screen),
// its file (data directory + form name + ".cus") and the entry and printing
// that use it.
#include <cstdint>
#include <string>
#include <string_view>

#include "records/blank_record.h"

namespace qv {
struct Quorvel;
struct CustomScreenState;

// The window of the custom screen on the display: rows 0 to 20, columns 0 to 79.
constexpr int kCustomWindowRows = 21;
constexpr int kCustomWindowCols = 80;
// The highest view origin that still fills the window from the image.
constexpr int kCustomMaxTop = 179;
constexpr int kCustomMaxLeft = 56;

// The custom screen file of form `form_name` in directory `dir` (a data
// directory prefix: "", "forms\\", "A:"); `capitals` gives the extension as
// ".CUS", the name a copied form's file is written under (either case names
// the same file).
std::string custom_screen_file_name(std::string_view dir, std::string_view form_name, bool capitals = false);

// Takes the current form's custom screen into use: the editor cursor at
// (0, 0), the colours at their starting values, the file name of the form's
// screen; then reads that file.
void load_custom_screen(Quorvel& q);

// Reads the file into the image. A file that cannot be opened gives a screen
// of spaces in attr_normal; an empty file a screen of spaces in the label
// colour; a short file fills the cells it does not cover with spaces in the
// label colour (its first byte).
void read_custom_screen(Quorvel& q, std::string_view file_name);
// The same into `screen`, leaving the screen in memory as it is (custom
// printing reads the stored screen without disturbing the one in use).
void read_custom_screen_into(Quorvel& q, std::string_view file_name, CustomScreenState& screen);

// Writes only the image to `file_name`: beside it first, then renamed over
// it, so a failure leaves the old file whole. The image is not changed. A
// failure shows a message and gives false.
bool write_custom_screen_image(Quorvel& q, std::string_view file_name);

// The custom screen's save. Outside copy mode it first writes back the layout
// records of the blanks whose placement changed (screen_mark) to the current
// form's layout database; then the page marks and the image, outside copy
// mode to the current form's custom screen file, in copy mode to the file of
// the new form (the current form name, extension ".CUS"). True when every
// part was written; only then is the layout save's pending step cleared
// (outside copy mode), so that unsaved placements are never taken for saved.
bool write_custom_screen(Quorvel& q, bool copy_mode);

// Draws image rows top..top + 20, columns left..left + 79 on display rows
// 0..20, each cell in its own colour (spaces beyond the image). The entry
// screen and the custom screen editor keep their own view origins.
void draw_image_window(Quorvel& q, int top, int left);
// The colour of the blank's field: the attribute of its first cell.
uint8_t blank_field_colour(const Quorvel& q, const records::BlankRecord& blank);
// True when the form's custom screen flag is set and the screen holds entry blanks.
bool custom_screen_in_use(const Quorvel& q);
}  // namespace qv
