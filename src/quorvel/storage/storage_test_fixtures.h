/*
 * Creates database files for the storage tests with the program's own db calls and reads them
 * back. The specification given to write_database() must suit the record type inserted:
 * form_index_spec() for catalog records, layout_spec() for blanks. Both templates bind one local
 * buffer to the file when opening it, and every insert or read goes through that buffer.
 */
#pragma once
// Helpers of the storage tests: database files written through the record
// manager, blanks and catalog records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"

namespace qv::storage_test {

inline std::vector<uint8_t> form_index_spec() {
  return file_specification(70, 2048, {{1, 9, 0}, {52, 6, 3}});
}

inline std::vector<uint8_t> layout_spec() {
  return file_specification(90, 2048, {{13, 5, 3}, {18, 41, 3}});
}

// Creates `name` and inserts `records` in the order given.
template <typename Record>
void write_database(Quorvel& q, const std::string& name, std::vector<uint8_t> spec,
                    const std::vector<Record>& records) {
  // A fatal assertion can only stand in a function returning void, and it ends this function, not
  // the calling test.
  ASSERT_EQ(db_create(q, name, spec), 0) << name;
  Record buffer;
  ASSERT_EQ(db_open(q, name, buffer.bytes, -1), 0) << name;
  for (const Record& r : records) {
    // db_insert() takes no record here: it sends what the buffer bound at opening holds.
    buffer = r;
    ASSERT_EQ(db_insert(q, name), 0) << name;
  }
  ASSERT_EQ(db_close(q, name), 0) << name;
}

// Every record of `name` in the order of key 0.
template <typename Record>
std::vector<Record> read_database(Quorvel& q, const std::string& name) {
  std::vector<Record> out;
  Record buffer;
  // A file that does not open gives the same empty result as a file without records.
  if (db_open(q, name, buffer.bytes, -1) != 0) {
    db_close(q, name);
    return out;
  }
  for (int16_t st = db_get_first(q, name, 0); st == 0; st = db_get_next(q, name)) out.push_back(buffer);
  db_close(q, name);
  return out;
}

inline records::BlankRecord make_blank(uint16_t row, uint16_t column, const std::string& name = "") {
  records::BlankRecord b;
  init_new_blank(b, row, column);
  b.set_length(5);
  b.set_name(name);
  return b;
}

inline records::FormIndexRecord make_form(const std::string& name, const std::string& description = "") {
  records::FormIndexRecord f;
  f.set_name(name);
  f.set_description(description);
  f.set_line_spacing('N');
  f.set_char_spacing('N');
  f.set_feed_type('H');
  return f;
}

}  // namespace qv::storage_test
