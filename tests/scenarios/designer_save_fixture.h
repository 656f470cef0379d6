#pragma once
// A form with stored copies for the layout-save scenarios: built into
// FORM.FEX, taken into use as Use takes it, with copies whose every value is
// known, so that after a save each copy can be read back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "quorvel/designer/save_layout.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace designer_scenarios {

// Customer (key, at 12), City (at 23) and Amount (at 32): the values end at 39.
inline const char* const kThreeBlankForm =
    "form TEST\n"
    "description \"Orders\"\n"
    "blank 1 10 10 \"Customer\" L Y Y E\n"
    "blank 3 10 8 \"City\" L Y N E\n"
    "blank 5 10 6 \"Amount\" N Y N E\n";
constexpr int kValuesEnd = 39;

// The values of one stored copy by blank name, its stamp under ""; in
// stamp order (the default copy sorts last).
using CopyValues = std::map<std::string, std::string>;

inline const std::vector<CopyValues>& stored_copies() {
  static const std::vector<CopyValues> copies = {
      {{"", "90010110:00"}, {"Customer", "ACME"}, {"City", "PARIS"}, {"Amount", "100"}},
      {{"", "90010111:00"}, {"Customer", "BOLTWORKS1"}, {"City", "ROME"}, {"Amount", "200"}},
      {{"", "90010112:00"}, {"Customer", "CRANE"}, {"City", "OSLOSTAD"}, {"Amount", "300000"}},
      {{"", "DEFAULT"}, {"Customer", "DEFCUST"}, {"City", "DEFCITY"}, {"Amount", "1"}},
  };
  return copies;
}

class SaveScenario : public ::testing::Test {
 public:
  SaveScenario() = default;
  explicit SaveScenario(harness::SessionOptions options) : s(std::move(options)) {}
  harness::Session s;
  qv::Quorvel& q() { return s.program(); }

  // Builds `text` into FORM.FEX, takes it into use and stores the copies.
  // Every copy also holds stale bytes after the last value, as an area
  // freed by an earlier save leaves them.
  void make_form(const char* text = kThreeBlankForm, const std::string& name = "TEST") {
    formtext::BuildOptions options;
    options.index_file = "FORM.FEX";
    formtext::BuildResult built = formtext::build_form_text(s.machine().recman(), "", text, options);
    ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors[0]);
    use(name);
    store_copies();
  }

  // The form becomes current as Use makes it (without drawing).
  void use(const std::string& name) {
    s.call([&] {
      qv::Quorvel& p = q();
      p.shell.form_index_path = p.shell.data_dir + "FORM.FEX";
      ASSERT_EQ(qv::open_form_index(p), 0);
      ASSERT_EQ(qv::read_form(p, name), 0);
      p.shell.index_state = 2;
      p.index.current_form.fill(0);
      std::memcpy(p.index.current_form.data(), name.data(), name.size());
      qv::form_file_names(p);
      ASSERT_EQ(qv::open_layout(p), 0);
      ASSERT_EQ(qv::load_layout(p), 0);
      p.layout_save.save_step = 0;
    });
  }

  void store_copies() {
    qv::Quorvel& p = q();
    const std::string path = p.index.copies_path;
    std::vector<uint8_t> spec = qv::copies_specification(p.blanks);
    ASSERT_EQ(qv::db_create(p, path, spec), 0);
    ASSERT_EQ(qv::db_open(p, path, {p.copy.bytes.data(), p.copy.bytes.size()}, -1), 0);
    for (const CopyValues& c : stored_copies()) {
      p.copy.clear();
      std::memset(p.copy.bytes.data() + kValuesEnd, 'Z', 60);
      p.copy.set_stamp(c.at(""));
      for (const auto& b : qv::used_blanks(p.blanks)) std::strcpy(p.copy.value(b.data_offset()), c.at(b.name()).c_str());
      ASSERT_EQ(qv::db_insert(p, path), 0);
    }
    ASSERT_EQ(qv::db_close(p, path), 0);
    p.shell.copy_state = 0;
  }

  int position_of(const std::string& name) {
    for (int i : qv::used_blank_positions(q().blanks)) {
      if (q().blanks[i].name() == name) return i;
    }
    return -1;
  }
  qv::BlankTable& table() { return q().blanks; }

  // A new blank put into the table in row order, as the editor makes one.
  void add_blank(uint16_t row, int16_t length, const std::string& name, char key = 'N') {
    qv::BlankTable& t = table();
    int at = 0;
    while (at < t.blank_count && t[at].row() < row) ++at;
    for (int i = t.blank_count; i > at; --i) t[i] = t[i - 1];
    qv::init_new_blank(t[at], row, 10);
    t[at].set_length(length);
    t[at].set_name(name);
    t[at].set_key_flag(static_cast<uint8_t>(key));
    ++t.blank_count;
    qv::set_end_marker(t);
  }
  void remove_blank(const std::string& name) {
    qv::BlankTable& t = table();
    const int at = position_of(name);
    ASSERT_GE(at, 0);
    for (int i = at; i < t.blank_count; ++i) t[i] = t[i + 1];
    --t.blank_count;
    qv::set_end_marker(t);
  }

  // Runs the save with `keys` answering its questions; what it returned.
  bool save(const std::string& keys) {
    table().layout_modified = true;
    if (q().layout_save.save_step == 0) q().layout_save.save_step = 1;
    bool saved = false;
    if (!keys.empty()) s.keys(keys);
    EXPECT_TRUE(s.call([&] { saved = qv::save_layout(q()); })) << "the save waits for more keys";
    EXPECT_TRUE(s.keyboard().script_empty()) << "keys left over";
    return saved;
  }

  // Every stored record of `path` in stamp order, whole.
  std::vector<std::vector<uint8_t>> records_of(const std::string& path) {
    std::vector<std::vector<uint8_t>> out;
    qv::CopyBuffer buffer;
    if (qv::db_open(q(), path, {buffer.bytes.data(), buffer.bytes.size()}, -1) != 0) {
      qv::db_close(q(), path);
      return out;
    }
    for (int16_t st = qv::db_get_first(q(), path, 0); st == 0; st = qv::db_get_next(q(), path)) {
      out.emplace_back(buffer.bytes.begin(), buffer.bytes.begin() + qv::kCopyRecordSize);
    }
    qv::db_close(q(), path);
    return out;
  }

  // The blanks of the layout database on disk.
  std::vector<records::BlankRecord> stored_layout(const std::string& path) {
    std::vector<records::BlankRecord> out;
    records::BlankRecord buffer;
    if (qv::db_open(q(), path, buffer.bytes, -1) != 0) return out;
    for (int16_t st = qv::db_get_first(q(), path, 0); st == 0; st = qv::db_get_next(q(), path)) {
      if (!buffer.is_layout_header()) out.push_back(buffer);
    }
    qv::db_close(q(), path);
    return out;
  }

  // Each record's value area of every blank of the layout on disk holds
  // exactly the expected value followed by NULs; the stamps are the copies'.
  void expect_copies_read(const std::vector<CopyValues>& expected) {
    const std::vector<std::vector<uint8_t>> records = records_of(q().index.copies_path);
    ASSERT_EQ(records.size(), expected.size());
    const std::vector<records::BlankRecord> layout = stored_layout(q().index.layout_path);
    for (std::size_t r = 0; r < records.size(); ++r) {
      const CopyValues& want = expected[r];
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[r].data())), want.at("")) << "copy " << r;
      for (const records::BlankRecord& b : layout) {
        std::vector<uint8_t> area(records[r].begin() + b.data_offset(),
                                  records[r].begin() + b.data_offset() + b.length() + 1);
        std::vector<uint8_t> value(static_cast<std::size_t>(b.length()) + 1, 0);
        const std::string& v = want.count(b.name()) ? want.at(b.name()) : std::string();
        std::copy(v.begin(), v.end(), value.begin());
        EXPECT_EQ(area, value) << "copy " << r << " blank " << b.name();
      }
    }
  }
};

// The stored copies with one blank's values changed by `edit`.
template <class Edit>
std::vector<CopyValues> copies_where(Edit edit) {
  std::vector<CopyValues> out = stored_copies();
  for (CopyValues& c : out) edit(c);
  return out;
}

inline std::vector<CopyValues> only_an_empty_default() { return {{{"", "DEFAULT"}}}; }

}  // namespace designer_scenarios
