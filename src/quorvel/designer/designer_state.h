#pragma once
// State of the layout designer: the editor's cursor and print head, the
// blank positions derived from the cursor, and the progress of a save.
#include <cstdint>

namespace qv {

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
};

struct LayoutSaveState {
  int16_t save_step = 0;
  bool copying_form = false;
};

}  // namespace qv
