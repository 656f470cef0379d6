#pragma once
// The selection lists of the link, pull and duplicate set-ups: their windows,
// the texts of their items and the choices made in them.
#include <cstdint>
#include <optional>
#include <string>

#include "quorvel/ui/pick.h"
#include "quorvel/ui/pick_table.h"
#include "records/blank_record.h"

namespace qv {

struct Quorvel;

// A list in rows 12-16 from column 1 to `right`, with its title and prompt,
// in the attributes every list of the program is shown in.
PickList setup_list(Quorvel& q, const char* title, int16_t right, int16_t prompt_no, PickFetch fetch);

// The text cut to what one row of `list` shows, so that no item runs over the
// frame into cells the list does not put back.
std::string fit_item(const PickList& list, std::string text);

// " Pull Blank Selection " and " Dupe Blank Selection ": "E: Name".
std::string origin_item(const records::BlankRecord& blank);
// " Link DataBase Selection ": "CUSTOMER: Name".
std::string link_item(const records::BlankRecord& blank);

// Which blanks of a form a list offers.
enum class FormBlanks {
  kKeys,   // " Link Blank Selection ": the key blanks, by name
  kEvery,  // " Pull Blank Selection ": every blank, as origin_item
};

// The position of the blank of the table being edited chosen in `list`
// among those `accept` admits, each shown as text(position); -1 when nothing
// was chosen.
int choose_table_row(Quorvel& q, PickList list, const TablePickFetch::RowText& text,
                     const TablePickFetch::RowFilter& accept);

// " Link Form Selection ": the forms of the form index. The chosen form's
// name, or none (Esc, an empty index, a failure already reported). The index
// is read on a buffer of its own and left as it was found: open on its usual
// buffer when it was open, else closed.
std::optional<std::string> choose_link_form(Quorvel& q);

// A blank of form `form` chosen in its list. The form being designed offers
// the blanks of the table being edited; any other form those of its layout
// database, which is open only while the list is. None when nothing was
// chosen, the form has no layout database or a failure was reported.
std::optional<records::BlankRecord> choose_form_blank(Quorvel& q, const std::string& form, FormBlanks which);

// Whether a blank of `length` fits at the layout editor's cursor: within
// column 999 and not into the next blank on the cursor row. When it does
// not, message 34 and a beep.
bool fits_at_cursor(Quorvel& q, int length);

}  // namespace qv
