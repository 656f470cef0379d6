/*
 * Draws the panel into display memory and puts back what it covered. Each draw rebuilds the whole
 * panel from the session: cleared interior, frame, separating line, texts, then the message box if
 * one is open, so later steps overwrite earlier ones and the order matters. The panel's colours
 * come from the status's screen block, while the box has fixed colours for its interior and text.
 * Restoring reads the display and cursor saved in the session when the panel opened.
 */
#include "kelix/panel/panel.h"

#include <string_view>

namespace kelix {

namespace {

// Double-line box characters of code page 437.
constexpr uint8_t kTopLeft = 201, kHorizontal = 205, kTopRight = 187, kVertical = 186, kBottomRight = 188,
                  kBottomLeft = 200, kTeeLeft = 204, kTeeRight = 185;
// The blink bit is or-ed into an attribute: bright 0x1F becomes 0x9F.
constexpr uint8_t kBoxInterior = 0x1B, kBoxText = 0x1F, kBlink = 0x80;
// The values start one blank after their labels: "CURRENT FORM:" fills columns 20 to 32, so the
// name starts at 34.
constexpr int kNameColumn = 34, kStatusColumn = 36, kHotKeyColumn = 35, kTextColumn = 20;

// A zero character changes only the attribute of the cell, a zero attribute
// only its character.
void put(platform::Display& d, int row, int col, uint8_t ch, uint8_t attr) {
  if (ch != 0) d.ch(row, col) = ch;
  if (attr != 0) d.attr(row, col) = attr;
}

// Text from (row, col), cut at `last_col`.
void put_text(platform::Display& d, int row, int col, std::string_view text, uint8_t attr, int last_col) {
  for (char c : text) {
    if (col > last_col) return;
    put(d, row, col++, static_cast<uint8_t>(c), attr);
  }
}

// The interior is filled first, over the whole region, and the edges and corners then replace its
// border cells.
void clear_with_frame(platform::Display& d, const PanelRegion& r, uint8_t interior, uint8_t frame) {
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) d.ch(row, col) = ' ', d.attr(row, col) = interior;
  }
  for (int col = r.left + 1; col < r.right; ++col) {
    put(d, r.top, col, kHorizontal, frame);
    put(d, r.bottom, col, kHorizontal, frame);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(d, row, r.left, kVertical, frame);
    put(d, row, r.right, kVertical, frame);
  }
  put(d, r.top, r.left, kTopLeft, frame);
  put(d, r.top, r.right, kTopRight, frame);
  put(d, r.bottom, r.right, kBottomRight, frame);
  put(d, r.bottom, r.left, kBottomLeft, frame);
}

void draw_message_box(const PanelSession& s, const MessageBox& box, platform::Display& d) {
  const PanelRegion& r = kMessageBoxRegion;
  clear_with_frame(d, r, kBoxInterior, s.status.screen.attr(records::ScreenConfig::kFrame));
  put_text(d, 11, 11, box.text, kBoxText, r.right - 1);
  put_text(d, 12, 15, box.ask ? kAreYouSure : kPressAnyKey, kBoxText, r.right - 1);
}

void copy_region(const platform::Display& from, platform::Display& to, const PanelRegion& r) {
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      to.ch(row, col) = from.ch(row, col);
      to.attr(row, col) = from.attr(row, col);
    }
  }
}

}  // namespace

void draw_panel(const PanelSession& s, platform::Display& d) {
  using records::ScreenConfig;
  const ScreenConfig& screen = s.status.screen;
  const uint8_t normal = screen.attr(ScreenConfig::kNormal), bright = screen.attr(ScreenConfig::kBright),
                frame = screen.attr(ScreenConfig::kFrame), title = screen.attr(ScreenConfig::kTitle);
  const PanelRegion& r = kPanelRegion;
  // Last column inside the right edge, 66: a form name from column 34 has room for 33 characters
  // before it is cut.
  const int last = r.right - 1;
  clear_with_frame(d, r, normal, frame);
  put(d, 11, r.left, kTeeLeft, frame);
  for (int col = r.left + 1; col < r.right; ++col) put(d, 11, col, kHorizontal, frame);
  put(d, 11, r.right, kTeeRight, frame);
  // Written after the frame, so the title replaces part of the top edge, columns 28 to 52.
  put_text(d, 1, 28, kPanelTitle, title, last);
  put_text(d, 3, kTextColumn, "F1 - HELP", normal, last);
  put_text(d, 5, kTextColumn, "F2 - PRINT FORMATTING ON/OFF", normal, last);
  put_text(d, 7, kTextColumn, "F3 - SET/ADVANCE TO TOP OF FORM", normal, last);
  put_text(d, 9, kTextColumn, "F4 - UNINSTALL KELIX FROM MEMORY", normal, last);
  put_text(d, 13, kTextColumn, "CURRENT FORM:", normal, last);
  if (s.status.form_name.empty()) {
    put_text(d, 13, kNameColumn, kNoFormLoaded, bright | kBlink, last);
  } else {
    put_text(d, 13, kNameColumn, s.status.form_name, bright, last);
  }
  put_text(d, 15, kTextColumn, "CAPTURE STATUS:", normal, last);
  put_text(d, 15, kStatusColumn, s.status.capture_on ? "ON " : "OFF", bright, last);
  put_text(d, 17, kTextColumn, "KELIX HOT KEY:", normal, last);
  put_text(d, 17, kHotKeyColumn, s.status.hot_key_name, bright, last);
  if (s.box) draw_message_box(s, *s.box, d);
  // Bit 5 of the start line hides the cursor; the end line stays as it was.
  d.cursor_shape = platform::CursorShape{static_cast<uint8_t>(0x20), s.cursor_under.end};
}

void restore_under_panel(const PanelSession& s, platform::Display& d) {
  // Both regions are copied whether or not a box was opened. They overlap, but both come from the
  // same saved display, so the order does not matter.
  copy_region(s.under, d, kPanelRegion);
  copy_region(s.under, d, kMessageBoxRegion);
  d.cursor_shape = s.cursor_under;
}

}  // namespace kelix
