#pragma once
// The steps of saving a layout, each true when the save goes on. A step that
// fails has shown its message; save_layout then ends the save.
namespace qv {

struct Quorvel;

bool save_step_copy_screen(Quorvel& q);    // 8: the source's custom screen and page marks
bool save_step_places(Quorvel& q);         // 1: places in the copy record, keeping or recreating the copies
bool save_step_layout_file(Quorvel& q);    // 2 and 3: the layout database, written beside and renamed
bool save_step_copies(Quorvel& q);         // 4: the custom screen file and the default copy
bool save_step_end_of_form(Quorvel& q);    // 6: the end-of-form line of continuous forms
bool save_step_catalog(Quorvel& q);        // 7: the catalog record

// Whether no other program has the form's layout (and, with `copies_too`,
// its copies database) open; else shows the creation message with 85.
bool form_files_alone(Quorvel& q, bool copies_too);

}  // namespace qv
