/*
 * Builds complete engine forms in memory from a few plain values. Blanks become blank records, a
 * shape becomes the catalog record, and the settings describe a printer whose control sequences
 * are short readable text; engine_form joins the three and closes the blanks with the end record.
 * The values are not validated here, so the same helpers can build layouts that the checks must
 * refuse.
 */
#pragma once
// Small forms for the engine's tests, fuzz target and benchmark.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kelix/engine/engine_state.h"

namespace kelix::fixture {

// Written in tests as {row, column, length, type, print}, with the last two optional; rows and
// columns count from 1.
struct Blank {
  uint16_t row;
  uint16_t column;
  int16_t length;
  char type = 'L';
  char print = 'Y';
};

inline records::BlankRecord blank_record(const Blank& b) {
  records::BlankRecord r;
  r.set_row(b.row);
  r.set_column(b.column);
  r.set_length(b.length);
  r.set_type(static_cast<uint8_t>(b.type));
  r.set_print_flag(static_cast<uint8_t>(b.print));
  r.set_key_flag('N');
  r.set_origin('E');
  r.set_ref_flag('E');
  r.recompute_blank_id();
  return r;
}

// The length of -1 is what marks the end of the table; blanks_before_end looks at nothing else.
inline records::BlankRecord end_record() {
  records::BlankRecord r;
  r.set_length(-1);
  return r;
}

// Sequence n of the settings block: the bytes, then the terminator FEh.
inline void set_sequence(records::SettingsBlock& s, int n, const std::string& bytes) {
  uint8_t* out = s.data() + records::SettingsBlock::kSequences +
                 static_cast<std::size_t>(n) * records::PrinterSettings::kSequenceSize;
  // Filling the whole slot first means a shorter sequence is followed by a terminator. Bytes that
  // fill all 10 places leave none, which is how a test gets an unterminated sequence.
  std::fill_n(out, records::PrinterSettings::kSequenceSize, records::PrinterSettings::kTerminator);
  std::copy(bytes.begin(), bytes.end(), out);
}

// The test printer: reset "R0", normal spacing "S6", compressed "S2", normal
// pitch "P1", compressed "P7" (two printable bytes each, easy to read).
inline records::SettingsBlock test_settings() {
  records::SettingsBlock s = records::SettingsBlock::compose(records::ScreenConfig::colour_defaults(), {});
  s.set_text(records::SettingsBlock::kPrinterName, 9, "TEST");
  // Reduces all eleven slots to bare terminators, so the five set below are the ones with content.
  for (int n = 0; n < 11; ++n) set_sequence(s, n, "");
  set_sequence(s, 4, "S6");
  set_sequence(s, 5, "S2");
  set_sequence(s, 6, "P1");
  set_sequence(s, 7, "P7");
  set_sequence(s, 9, "R0");
  s.bytes[records::SettingsBlock::kCrFlag] = 'N';
  s.set_i16(records::SettingsBlock::kPort, 1);
  return s;
}

// The defaults give a hand-fed form with normal spacing and pitch; a form length of 0 means unset.
struct FormShape {
  char feed = 'H';
  uint16_t form_length = 0;
  char line_spacing = 'N';
  char char_spacing = 'N';
};

inline records::FormIndexRecord form_record(const FormShape& shape, const std::string& name = "TESTFORM") {
  records::FormIndexRecord f;
  f.set_name(name);
  f.set_description("Test form");
  f.set_line_spacing(static_cast<uint8_t>(shape.line_spacing));
  f.set_char_spacing(static_cast<uint8_t>(shape.char_spacing));
  f.set_form_length(shape.form_length);
  f.set_feed_type(static_cast<uint8_t>(shape.feed));
  return f;
}

inline EngineForm engine_form(std::initializer_list<Blank> blanks, const FormShape& shape = {}) {
  EngineForm f;
  for (const Blank& b : blanks) f.blanks.push_back(blank_record(b));
  f.blanks.push_back(end_record());
  f.form = form_record(shape);
  f.settings = test_settings();
  return f;
}

}  // namespace kelix::fixture
