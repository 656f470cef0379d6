#pragma once
// State of the layout designer: the editor's cursor and print head, the
// blank positions derived from the cursor, and the progress of a save.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The custom screen editor: which part of the image the window shows, how
// the arrow keys draw and whether typing inserts.
struct ScreenEditorState {
  int16_t view_top = 0;
  int16_t view_left = 0;
  // 0 single lines, 1 double lines, 2 erase, 3 characters.
  int16_t draw_mode = 3;
  bool insert_mode = false;
};

struct DesignerState {
  // The cursor on the paper grid (from 1) and what it stands on: table
  // positions, -1 when there is none.
  int16_t cursor_row = 1;
  int16_t cursor_col = 1;
  int16_t current_blank = -1;
  int16_t next_blank = -1;
  int16_t prev_blank = -1;
  // The print head while the printer (printing's printer_on) follows the
  // cursor.
  int16_t head_row = 1;
  int16_t head_col = 1;
  bool auto_cr_pending = false;
  // Set when a link, pull or duplicate set-up made the blank take over
  // another's definition (take_over_definition): the blank definition editor
  // then draws the panel and the grid again and moves past the blank.
  bool definition_copied = false;
  // The calculation definitions changed in this run of the designer, so
  // leaving it saves them with the layout.
  bool calcs_modified = false;
  ScreenEditorState screen_editor;
};

struct LayoutSaveState {
  // The step of the save to run next (8 copy only, 1, 2, 3, 4, 6, 7); 0 when
  // nothing is pending.
  int16_t save_step = 0;
  // Set while Copy > Current or Copy > From runs: the save is in copy mode.
  bool copying_form = false;
  // The copies database was created again during this save.
  bool recreated = false;
  // The custom screen file was read into the image at step 2 (written back at 4).
  bool custom_screen_read = false;
  // The places the blanks had before a save that kept the copies moved some
  // of them, until the new layout is in place: a save that fails before then
  // puts them back, so the table still matches the layout on disk.
  std::vector<uint16_t> places_before;
  // Copying a form: the data directory to return to, and where the source
  // form lives (directory prefix and name).
  std::string saved_dir;
  std::string source_dir;
  std::string source_form;
};

}  // namespace qv
