#pragma once
// Screen primitives: cells written straight into display memory, rectangles,
// saved regions, the cursor and the beep.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/video/display.h"

namespace qv {

struct Quorvel;

// Attribute shorthands from the screen configuration.
uint8_t attr_normal(const Quorvel& q);
uint8_t attr_reverse(const Quorvel& q);
uint8_t attr_bright(const Quorvel& q);
uint8_t attr_frame(const Quorvel& q);
uint8_t attr_message(const Quorvel& q);
uint8_t attr_label(const Quorvel& q);
uint8_t attr_entry(const Quorvel& q);
uint8_t attr_prompt(const Quorvel& q);
uint8_t attr_title(const Quorvel& q);

void screen_init(Quorvel& q);
void set_border(Quorvel& q, uint8_t colour);
void blink_on(Quorvel& q);

// `count` cells from (row, col): a text byte 0 writes only the attribute and
// does not advance the text; attr 0 writes characters only. Runs wrap rows.
void write_cells(Quorvel& q, const uint8_t* text, int count, int row, int col, uint8_t attr);
void put_text(Quorvel& q, int row, int col, uint8_t attr, std::string_view text);
void put_char(Quorvel& q, int row, int col, uint8_t attr, uint8_t ch);
void put_char_run(Quorvel& q, int row, int col, uint8_t attr, uint8_t ch, int count);
void paint_attr(Quorvel& q, int row, int col, uint8_t attr, int count);

void fill_window(Quorvel& q, int top, int left, int bottom, int right, uint8_t attr);
void scroll_window(Quorvel& q, int top, int left, int bottom, int right, int lines, uint8_t attr);
void clear_screen(Quorvel& q);
void clear_screen_plain(Quorvel& q);
void clear_bottom_line(Quorvel& q);
void draw_double_box(Quorvel& q, int top, int left, int bottom, int right, uint8_t attr);

// Region copy modes: 0 character and attribute, 1 character, 2 attribute.
using SavedRegion = std::optional<std::vector<uint8_t>>;
SavedRegion save_region(Quorvel& q, int top, int left, int bottom, int right, int mode);
void restore_region(Quorvel& q, int top, int left, int bottom, int right, int mode, SavedRegion block);
void copy_region_out(Quorvel& q, int top, int left, int bottom, int right, int mode, uint8_t* block);
void copy_region_in(Quorvel& q, int top, int left, int bottom, int right, int mode, const uint8_t* block);

void set_cursor(Quorvel& q, int row, int col);
platform::CursorShape read_cursor(Quorvel& q);
void set_cursor_shape(Quorvel& q, uint8_t start, uint8_t end);
void hide_cursor(Quorvel& q);
void normal_cursor(Quorvel& q);
void insert_cursor(Quorvel& q);

void beep(Quorvel& q);

}  // namespace qv
