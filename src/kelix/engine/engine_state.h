#pragma once
// The capture and formatting engine's state: the form it formats onto (a
// checked copy of the layout, catalog record and settings) and where the print
// head and the field being captured are. One instance per capture stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelix/engine/byte_buffer.h"
#include "records/blank_record.h"
#include "records/form_index_record.h"
#include "records/settings_block.h"

namespace kelix {

// Which bytes of the captured stream end a field. `any`: CR, LF and the pair
// CR LF each end one (programs on Linux end their lines with LF). `cr`: only
// CR does and line feeds are dropped, as on the original printer port.
enum class NewlineMode { any, cr };

// What the engine formats onto. `blanks` holds the form's blanks in table
// order followed by the end record (`length` -1).
struct EngineForm {
  std::vector<records::BlankRecord> blanks;
  records::FormIndexRecord form;
  records::SettingsBlock settings;
};

struct EngineState {
  EngineForm form;
  NewlineMode newline = NewlineMode::any;

  bool start_pending = true;          // the next character starts a new form
  int target_blank = 0;               // index into form.blanks of the blank being filled, -1 none
  std::vector<uint8_t> field_buffer;  // as long as the longest blank of the form
  int field_count = 0;                // characters in field_buffer
  int paper_line = 1;                 // form line of the print head, from 1
  int paper_column = 1;               // print position of the head, from 1
  ByteBuffer output;                  // what the printer is to receive; the caller sends and clears it

  bool after_cr = false;  // `any` mode: the last byte was a CR, so an LF now belongs to it
  // Whether a character has been captured onto the current form, and where in
  // `output` the positioning on that form began (after its form advance).
  // A job that ends on an untouched form can drop that positioning, leaving
  // the paper at its top.
  bool form_has_data = false;
  std::size_t form_top = 0;
  bool form_top_sent = false;  // that positioning has already gone to the printer
};

}  // namespace kelix
