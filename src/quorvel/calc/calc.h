#pragma once
// Calculations: formulas of calculated blanks and the desk calculator.
//
// The pure pieces, usable on their own (none keeps state between calls):
//   evaluator.h          calculate_text: an expression's value and error flag
//   formula_expansion.h  expand_formula: a stored formula over F1..F10, R1..R4
//                        and its variables' value texts into an expression
//   result_format.h      a result into a blank of a given length: a calculated
//                        blank's precision, the desk calculator's decimals,
//                        and whether it did not fit (message 104)
//   calculated_blank.h   calculate_blank_value: the three together, saying
//                        whether the blank keeps, clears or takes a new value
//   calc_def_check.h     the checks of a definition read from the file
// and the one window of this folder:
//   desk_calculator.h    the "Blank Calculation" window of a number blank
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quorvel/calc/calc_def_check.h"
#include "quorvel/calc/calc_state.h"
#include "quorvel/calc/calculated_blank.h"
#include "quorvel/calc/desk_calculator.h"
#include "quorvel/calc/evaluator.h"
#include "quorvel/calc/formula_expansion.h"
#include "quorvel/calc/result_format.h"

namespace qv {
struct Quorvel;

// Clears the calculation table and reads the current form's .FEC file into
// it (no file: no calculations), then ties the definitions to the blank
// table. The blank table must hold the form's layout.
void load_calculations(Quorvel& q);
// Ties the loaded definitions to blank positions again (after the blank
// table changed without a new load).
void resolve_calculations(Quorvel& q);
// The slot of the first definition whose target matches `key`; with an empty
// key the first free slot. -1 when there is none.
int find_calc(const Quorvel& q, const records::BlankKey& key);

// True when a definition can name the blank at `position`: its key (the low
// bytes of row and column) is not empty and no earlier blank answers to it.
bool key_names_blank(const Quorvel& q, int position);

// A new pass over the calculated blanks: message 104 is shown at most once in
// it, and definitions are tied to the blanks again if the table has changed.
void begin_calculation_pass(Quorvel& q);
// Recomputes calculated blank `blank` (a table position) into the copy
// buffer; a blank with no definition, or one that cannot run, keeps its value.
void run_calculation(Quorvel& q, int blank);
// One pass in table order over every calculated blank; `after_each` (a table
// position) runs after each one, e.g. to draw it.
void run_all_calculations(Quorvel& q, const std::function<void(int)>& after_each = {});

// Writes the table into the form's .FEC file. In copy mode the file is a
// fresh copy: it is made anew and every definition is inserted.
void save_calcs(Quorvel& q, bool copy_mode);
// How a form's calculation file is created: 145-byte records, pages of 2048
// bytes, one unique key of the record's first 3 bytes (the target).
std::vector<uint8_t> calc_file_specification();
// The current form's calculation file: data_dir + name + ".FEC".
std::string calc_file_path(const Quorvel& q);
// Deletes the form's .FEC file (a form without calculations has none).
void delete_calc_file(Quorvel& q);
}  // namespace qv
