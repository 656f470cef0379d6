// Building a form's files from its description, and reading them back.
#include "tools/qvform/form_files.h"

#include <algorithm>
#include <map>

#include "quorvel/calc/calc.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/storage/file_spec.h"
#include "quorvel/storage/form_index.h"
#include "records/layout_header.h"
#include "tools/qvform/calc_lines.h"
#include "tools/qvform/form_links.h"
#include "tools/qvform/rec_file.h"
#include "tools/qvform/screen_files.h"
#include "tools/qvform/screen_lines.h"

namespace formtext {

namespace {

using records::BlankRecord;
using records::FormIndexRecord;

// Three non-zero statuses that the functions below can take as ordinary outcomes: the end of a
// scan, an absent file and an absent record.
constexpr int16_t kEndOfFile = platform::recman_status::kEndOfFile;
constexpr int16_t kFileNotFound = platform::recman_status::kFileNotFound;
constexpr int16_t kKeyNotFound = platform::recman_status::kKeyNotFound;

std::string status_text(int16_t st) { return " (record manager status " + std::to_string(st) + ")"; }

constexpr uint16_t kDuplicatesModifiable = qv::key_flags::kDuplicates | qv::key_flags::kModifiable;

// The first key is unique and is the one that get_equal(0, name) searches, so a catalog holds one
// record for a form name.
std::vector<uint8_t> index_specification() {
  return qv::file_specification(FormIndexRecord::kSize, 2048,
                                {{1, 9, qv::key_flags::kUnique}, {52, 6, kDuplicatesModifiable}});
}
// read_layout scans by the first of these keys, and the order it gives becomes the order of the
// blanks in an exported description.
std::vector<uint8_t> layout_specification() {
  return qv::file_specification(BlankRecord::kSize, 2048,
                                {{13, 5, kDuplicatesModifiable}, {18, 41, kDuplicatesModifiable}});
}

// One layout database taken apart: its header record and the blanks in key order. While has_header
// is false, header holds only its initial contents and must not be used.
struct Layout {
  bool has_header = false;
  records::LayoutHeader header;
  std::vector<BlankRecord> blanks;
};

// NAME.FEL in key order; the status of the failure, 0 when read.
int16_t read_layout(platform::RecordManager& rm, const std::string& path, Layout& out) {
  // fel reads into rec.bytes from here on, so each get replaces the record before it. That is why
  // the loop copies what it wants to keep.
  BlankRecord rec;
  RecFile fel(rm, path);
  int16_t st = fel.open(rec.bytes);
  if (st != 0) return st;
  // A scan that fails part way leaves the records read so far in out, so callers use out only when
  // the status is 0.
  for (st = fel.get_first(0); st == 0; st = fel.get_next()) {
    if (rec.is_layout_header()) {
      out.has_header = true;
      std::copy(rec.bytes.begin(), rec.bytes.end(), out.header.bytes.begin());
    } else {
      out.blanks.push_back(rec);
    }
  }
  // Only the end of the file means a complete read. The result is then that of closing, so a
  // failing close also makes the read fail.
  return st == kEndOfFile ? fel.close() : st;
}

// What build_form must know about a copies database before it changes the layout under it.
// open_status also carries a failure of the statistics call, so that there is one status to test.
struct CopiesState {
  int16_t open_status = kFileNotFound;
  uint32_t copies = 0;              // records besides the default copy
  bool default_has_values = false;  // the default copy pre-fills something
};

// Counts the stored copies and looks into the default one without changing the file. One buffer
// serves both the statistics and the record, which fixes the order of the steps below.
CopiesState inspect_copies(platform::RecordManager& rm, const std::string& path) {
  CopiesState out;
  std::vector<uint8_t> buffer(qv::kCopyBufferSize, 0);
  RecFile fe(rm, path);
  out.open_status = fe.open(buffer);
  if (out.open_status != 0) return out;
  if (int16_t st = fe.stat(); st != 0) {
    out.open_status = st;
    return out;
  }
  // The count has to be taken now, as the same buffer is cleared and then used for the record.
  const uint32_t records = platform::stat_record_count(buffer);
  // Without the clearing, statistics bytes that the read does not overwrite could pass for
  // pre-filled values.
  std::fill(buffer.begin(), buffer.end(), 0);
  // A non-zero status of whatever kind counts as no default copy. The records are then all counted
  // as copies, which leads build_form to keep the file.
  bool has_default = fe.get_equal(0, qv::kDefaultStamp) == 0;
  // Four records with a default copy among them give 3 copies, and a file of the default copy
  // alone gives 0. The test of records > 0 keeps the unsigned subtraction from wrapping round.
  out.copies = records - (has_default && records > 0 ? 1 : 0);
  // The bytes before the first value, which the record has even when nothing is filled in, are
  // left out. One non-zero byte after them is enough.
  out.default_has_values =
      has_default && std::any_of(buffer.begin() + qv::kFirstValueOffset, buffer.begin() + qv::kCopyRecordSize,
                                 [](uint8_t b) { return b != 0; });
  return out;
}

// The first blank of the old layout whose value the new one would read from
// other bytes, or whose key the copies database would no longer match.
std::optional<BlankRecord> first_moved_value(const std::vector<BlankRecord>& old_blanks,
                                             const std::vector<BlankRecord>& new_blanks) {
  // Indexed by place for the lookups below. The pointers lead into new_blanks, which must stay
  // unchanged meanwhile, and if two blanks shared a place the first would count.
  std::map<records::BlankId, const BlankRecord*> fresh;
  for (const auto& b : new_blanks) fresh.emplace(b.blank_id(), &b);
  for (const auto& b : old_blanks) {
    auto it = fresh.find(b.blank_id());
    // An old blank with no counterpart at its place counts as moved too. So does one that grows
    // from length 10 to 12 at the same offset. Key flags are compared only as 'Y' or not, so other
    // differences between them do not matter.
    if (it == fresh.end() || it->second->data_offset() != b.data_offset() || it->second->length() != b.length() ||
        (it->second->key_flag() == 'Y') != (b.key_flag() == 'Y')) {
      return b;
    }
  }
  // The first pass sees only places that the old layout had. A key blank added at a new place
  // moves no value, but the existing copies database was made without its key.
  for (const auto& b : new_blanks) {
    if (b.key_flag() != 'Y') continue;
    bool was_key = std::any_of(old_blanks.begin(), old_blanks.end(), [&](const BlankRecord& o) {
      return o.blank_id() == b.blank_id() && o.key_flag() == 'Y';
    });
    if (!was_key) return b;
  }
  return std::nullopt;
}

std::string place_text(const BlankRecord& b) {
  return "row " + std::to_string(b.row()) + " column " + std::to_string(b.column());
}

// Creates the layout database and inserts the header, then the blanks in table order. The data
// offsets must already be in d.blanks, because the records are stored as they stand.
int16_t write_layout(platform::RecordManager& rm, const std::string& path, const FormDescription& d) {
  auto spec = layout_specification();
  int16_t st = RecFile::create(rm, path, spec);
  if (st != 0) return st;
  records::LayoutHeader header = records::LayoutHeader::from_form(d.form);
  RecFile fel(rm, path);
  st = fel.open(header.bytes);
  if (st != 0) return st;
  st = fel.insert();
  // Each blank is inserted from a copy that lives for one pass, so set_data has to point the file
  // at the new buffer every time. Until the first call the buffer is still the header given to
  // open.
  for (auto b : d.blanks) {
    if (st != 0) break;
    fel.set_data(b.bytes);
    st = fel.insert();
  }
  // The file is closed after a failed insert as well, and the earlier failure is the one reported.
  int16_t closed = fel.close();
  return st != 0 ? st : closed;
}

// A fresh copies database for the layout, holding only the empty default copy.
int16_t write_empty_copies(platform::RecordManager& rm, const std::string& path, qv::BlankTable& table) {
  // The specification is derived from the table, so the caller must have assigned the data offsets
  // before.
  auto spec = qv::copies_specification(table);
  int16_t st = RecFile::create(rm, path, spec);
  if (st != 0) return st;
  qv::CopyBuffer copy;
  // inspect_copies looks for the default copy by this same stamp and does not count it as a copy.
  copy.set_stamp(qv::kDefaultStamp);
  RecFile fe(rm, path);
  st = fe.open(copy.bytes);
  if (st == 0) st = fe.insert();
  int16_t closed = fe.close();
  return st != 0 ? st : closed;
}

// NAME.FEC holding the calculations, each stored (calc_state 1); a form
// without calculations has no such file.
int16_t write_calcs(platform::RecordManager& rm, const std::string& path, const std::vector<CalcDescription>& calcs) {
  if (calcs.empty()) {
    // A form that never had calculations has no file to remove, so a missing file is a success
    // here.
    const int16_t st = rm.remove(path);
    return st == kFileNotFound ? 0 : st;
  }
  std::vector<uint8_t> spec = qv::calc_file_specification();
  int16_t st = RecFile::create(rm, path, spec);
  if (st != 0) return st;
  records::CalcDef def;
  RecFile fec(rm, path);
  st = fec.open(def.bytes);
  for (std::size_t i = 0; st == 0 && i < calcs.size(); ++i) {
    // def.bytes is the buffer given to open. Assigning to def changes its contents in place, and
    // the next insert stores them.
    def = calcs[i].record();
    st = fec.insert();
  }
  const int16_t closed = fec.close();
  return st != 0 ? st : closed;
}

// The place of the blank a calculation key names: the first blank in table
// order whose row and column have those low bytes, as the program finds it;
// the key's own bytes when no blank has them.
records::BlankId place_of(const std::vector<BlankRecord>& blanks, const records::BlankKey& k) {
  for (const auto& b : blanks) {
    // A key has one byte for each coordinate. Row 300 has the low byte 44, so a key with row byte
    // 44 finds it, and if row 44 has a blank in the same column, the one earlier in the table
    // wins.
    if ((b.row() & 0xFF) == k[0] && (b.column() & 0xFF) == k[1]) return b.blank_id();
  }
  return records::make_blank_id(k[0], k[1]);
}

// Turns a stored record back into its description, with keys widened to places by means of the
// form's blanks. Unused slots stay unset, and used ones keep their index, since the formula refers
// to them by number: F1 is variable 0 and R1 is range 0.
CalcDescription calc_from_record(const records::CalcDef& def, const std::vector<BlankRecord>& blanks) {
  CalcDescription c;
  c.target = place_of(blanks, def.target());
  c.formula = def.formula();
  c.precision = def.precision();
  for (std::size_t i = 0; i < c.variables.size(); ++i) {
    if (!records::key_empty(def.variable(i))) c.variables[i] = place_of(blanks, def.variable(i));
  }
  for (std::size_t i = 0; i < c.ranges.size(); ++i) {
    const records::CalcRange r = def.range(i);
    // The first corner alone decides whether a range is in use.
    if (!records::key_empty(r.first)) c.ranges[i] = CalcRangePlaces{place_of(blanks, r.first), place_of(blanks, r.last), r.direction};
  }
  return c;
}

// NAME.FEC's calculations in table order of their blanks; none without the file.
int16_t read_calcs(platform::RecordManager& rm, const std::string& path, const std::vector<BlankRecord>& blanks,
                   std::vector<CalcDescription>& out) {
  records::CalcDef def;
  RecFile fec(rm, path);
  int16_t st = fec.open(def.bytes);
  if (st == kFileNotFound) return 0;
  if (st != 0) return st;
  for (st = fec.get_first(0); st == 0; st = fec.get_next()) out.push_back(calc_from_record(def, blanks));
  if (st != kEndOfFile) return st;
  // The targets are full places by now, while the file knows only their low bytes, so its order
  // can differ from the order of the places. Equal targets keep the order of the file.
  std::stable_sort(out.begin(), out.end(),
                   [](const CalcDescription& x, const CalcDescription& y) { return x.target < y.target; });
  return fec.close();
}

// Adds the form to the catalog or replaces its record, and creates the catalog when there is none
// yet.
int16_t write_index_record(platform::RecordManager& rm, const std::string& path, const FormIndexRecord& form) {
  FormIndexRecord rec;
  RecFile idx(rm, path);
  int16_t st = idx.open(rec.bytes);
  if (st == kFileNotFound) {
    auto spec = index_specification();
    st = RecFile::create(rm, path, spec);
    if (st == 0) st = idx.open(rec.bytes);
  }
  if (st != 0) return st;
  // The lookup reads into rec and makes the record found the current one for update. The new
  // contents must therefore be assigned after it, or the read would overwrite them.
  st = idx.get_equal(0, form.name());
  rec = form;
  if (st == 0) st = idx.update();
  else if (st == kKeyNotFound || st == kEndOfFile) st = idx.insert();
  int16_t closed = idx.close();
  return st != 0 ? st : closed;
}

// The catalog record of `name` from the first of `files` that holds it.
std::optional<FormIndexRecord> read_index_record(platform::RecordManager& rm, const std::string& dir,
                                                 const std::string& name, std::string& error) {
  // FORM.UPD is asked first, so its record wins when both files hold the name.
  for (const char* file : {"FORM.UPD", "FORM.FEX"}) {
    FormIndexRecord rec;
    RecFile idx(rm, dir + file);
    int16_t st = idx.open(rec.bytes);
    if (st == kFileNotFound) continue;
    if (st == 0) st = idx.get_equal(0, name);
    if (st == 0) return rec;
    // A name that is not found leads on to the next file, but another failure ends the search.
    // Both can end in an empty result, and only error tells the caller which it was.
    if (st != kKeyNotFound && st != kEndOfFile) {
      error = std::string("cannot read ") + file + status_text(st);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Stands in for the catalog record when neither catalog file has the form. The name comes from the
// caller, and fields not set here keep their initial values.
FormIndexRecord record_from_header(const records::LayoutHeader& h, const std::string& name) {
  FormIndexRecord f;
  f.set_name(name);
  f.set_description(h.text(records::LayoutHeader::kDescription, 41));
  f.set_line_spacing(h.bytes[records::LayoutHeader::kLineSpacing]);
  f.set_char_spacing(h.bytes[records::LayoutHeader::kCharSpacing]);
  f.set_feed_type(h.bytes[records::LayoutHeader::kFeedType]);
  f.set_form_length(h.u16(records::LayoutHeader::kFormLength));
  f.set_custom_screen(h.bytes[records::LayoutHeader::kCustomScreen]);
  f.set_custom_printing(h.bytes[records::LayoutHeader::kCustomPrinting]);
  f.set_copies_to_keep(h.text(records::LayoutHeader::kCopiesToKeep, 6));
  return f;
}

// Entry positions as data entry takes them: distinct positions from 1 keep
// their order and are numbered 1..n; duplicates or a position of 0 give
// table order.
void renumber_entry_positions(std::vector<BlankRecord>& blanks) {
  // Only blanks placed on the custom screen take part; the others keep the position they have.
  // Indexes are sorted instead of blanks, so the table order is not disturbed.
  std::vector<std::size_t> placed;
  for (std::size_t i = 0; i < blanks.size(); ++i) {
    if (blanks[i].on_custom_screen() == 1) placed.push_back(i);
  }
  std::vector<std::size_t> by_position = placed;
  std::stable_sort(by_position.begin(), by_position.end(),
                   [&](std::size_t a, std::size_t b) { return blanks[a].entry_position() < blanks[b].entry_position(); });
  bool numbered = true;
  for (std::size_t i = 0; i < by_position.size(); ++i) {
    const int p = blanks[by_position[i]].entry_position();
    // After sorting, equal positions are neighbours, so a comparison with the one before finds
    // duplicates. For two blanks in table order, positions 3 and 1 become 2 and 1, while 2 and 2,
    // or 0 and 2, become 1 and 2.
    if (p < 1 || (i > 0 && p == blanks[by_position[i - 1]].entry_position())) numbered = false;
  }
  const std::vector<std::size_t>& in_order = numbered ? by_position : placed;
  for (std::size_t i = 0; i < in_order.size(); ++i) blanks[in_order[i]].set_entry_position(static_cast<int16_t>(i + 1));
}

}  // namespace

// Checks the description, its links and the stored copies before the first write. Then it writes
// the layout, the calculations, the screen files and, if needed, an empty copies database. The
// catalog record goes last, so a new form is not listed until its other files are there.
BuildResult build_form(platform::RecordManager& rm, std::string_view data_dir, const FormDescription& form,
                       const BuildOptions& options) {
  BuildResult result;
  const std::string name = form.form.name();
  if (!qv::form_name_acceptable(name)) {
    result.errors.push_back("\"" + name + "\" is not a form name");
    return result;
  }
  if (form.blanks.size() > static_cast<std::size_t>(qv::kMaxBlanks)) {
    result.errors.push_back("a form holds at most 599 blanks");
    return result;
  }

  // The places of the values, exactly as creating the copies database gives them.
  FormDescription d = form;
  qv::BlankTable table;
  qv::load_blanks(table, d.blanks);
  // assign_data_offsets is called for its effect on the table as well as for the record size it
  // returns.
  if (qv::assign_data_offsets(table) > qv::kCopyRecordSize || !qv::check_layout_values(table)) {
    result.errors.push_back("the blanks' values do not fit in one copy record");
    return result;
  }
  // Brings the assigned offsets back into the description, where first_moved_value and
  // write_layout read them.
  for (std::size_t i = 0; i < d.blanks.size(); ++i) d.blanks[i] = table[static_cast<int>(i)];
  if (d.calcs.size() > kMaxCalcs) {
    result.errors.push_back("a form holds at most " + std::to_string(kMaxCalcs) + " calculations");
    return result;
  }
  for (const auto& c : d.calcs) {
    // The test is on the stored key and not on the place, because the key keeps only part of the
    // place.
    if (records::key_empty(key_of(c.target))) {
      result.errors.push_back("the calculation of " + id_text(c.target) + " has an empty key and would be lost");
      return result;
    }
  }

  // This has to be refused here: the screen files are written only after the layout and the
  // calculations.
  if (d.screen && options.fs == nullptr) {
    result.errors.push_back("the custom screen file can only be written with the working directory at hand");
    return result;
  }

  const std::string dir(data_dir);
  const std::string fel = dir + name + ".FEL";
  const std::string fe = dir + name + ".FE";
  const std::string fec = dir + name + ".FEC";

  // A map keeps its elements where they are when others are added, so the blanks pointers handed
  // to check_links stay valid while it asks for further forms.
  std::map<std::string, Layout> linked;
  check_links(d, [&](const std::string& other, std::string& why) -> const std::vector<BlankRecord>* {
    Layout& l = linked[other];
    const int16_t st = read_layout(rm, dir + other + ".FEL", l);
    if (st == 0) return &l.blanks;
    why = st == kFileNotFound ? "there is no layout " + other + ".FEL here yet (build that form first)"
                              : "cannot read " + other + ".FEL" + status_text(st);
    return nullptr;
  }, result.errors, result.warnings);
  if (!result.errors.empty()) return result;

  bool renew_copies = false;
  // The stored layout must be compared before write_layout replaces it. Without a copies database
  // there is nothing to protect, and none is made here.
  CopiesState copies = inspect_copies(rm, fe);
  if (copies.open_status != kFileNotFound) {
    if (copies.open_status != 0) {
      result.errors.push_back("cannot read " + name + ".FE" + status_text(copies.open_status));
      return result;
    }
    Layout old;
    int16_t st = read_layout(rm, fel, old);
    std::optional<BlankRecord> moved;
    if (st == 0) {
      moved = first_moved_value(old.blanks, d.blanks);
    } else {
      // Only a marker: its place means nothing, so the message below names a blank only when st is
      // 0.
      moved = BlankRecord{};  // no layout to compare with: assume everything moves
    }
    const bool holds_values = copies.copies > 0 || copies.default_has_values;
    if (moved && holds_values) {
      const std::string what = name + ".FE holds " + std::to_string(copies.copies) +
                               " copies and the new layout would move stored values" +
                               (st == 0 ? " (the blank at " + place_text(*moved) + ")" : "");
      if (!options.force) {
        result.errors.push_back(what + "; --force rebuilds anyway");
        return result;
      }
      // With force the layout changes but the copies database is not touched, since making it
      // again would lose the copies.
      result.notes.push_back(what + "; " + name +
                             ".FE is kept as it is: its copies are now read through the new layout");
    } else if (moved) {
      // Values move but none are stored, so the file can be replaced by an empty one that fits the
      // new layout.
      renew_copies = true;
    }
  }

  if (int16_t st = write_layout(rm, fel, d); st != 0) {
    result.errors.push_back("cannot write " + name + ".FEL" + status_text(st));
    return result;
  }
  if (int16_t st = write_calcs(rm, fec, d.calcs); st != 0) {
    result.errors.push_back("cannot write " + name + ".FEC" + status_text(st));
    return result;
  }
  if (options.fs != nullptr) {
    // Called without a screen in the description too, because that is how the files of a former
    // screen are removed.
    if (std::string why = write_screen_files(*options.fs, rm, dir, name, d.screen); !why.empty()) {
      result.errors.push_back(why);
      return result;
    }
  }
  if (renew_copies) {
    if (int16_t st = write_empty_copies(rm, fe, table); st != 0) {
      result.errors.push_back("cannot write " + name + ".FE" + status_text(st));
      return result;
    }
    result.notes.push_back(name + ".FE held no copies and was made again for the new layout");
  }
  if (int16_t st = write_index_record(rm, dir + options.index_file, d.form); st != 0) {
    result.errors.push_back("cannot write " + options.index_file + status_text(st));
    return result;
  }
  result.ok = true;
  return result;
}

BuildResult build_form_text(platform::RecordManager& rm, std::string_view data_dir, std::string_view text,
                            const BuildOptions& options) {
  std::vector<TextError> errors, warnings;
  FormDescription d = parse_form_text(text, errors, &warnings);
  BuildResult result;
  // With a parse error nothing is built, and ok keeps its initial false.
  if (errors.empty()) result = build_form(rm, data_dir, d, options);
  for (const auto& e : errors) result.errors.push_back(e.to_string());
  // Warnings about the text come before those about the links.
  std::vector<std::string> all;
  for (const auto& w : warnings) all.push_back(w.to_string());
  all.insert(all.end(), result.warnings.begin(), result.warnings.end());
  result.warnings = std::move(all);
  return result;
}

std::optional<FormDescription> export_form(platform::RecordManager& rm, std::string_view data_dir,
                                           std::string_view name_in, std::string& error, const platform::DosFs* fs) {
  std::string name(name_in);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!qv::form_name_acceptable(name)) {
    error = "\"" + std::string(name_in) + "\" is not a form name";
    return std::nullopt;
  }
  const std::string dir(data_dir);
  // An empty result from read_index_record can mean no record or a failure, and error decides
  // between them. Text left in it by the caller would look like a failure.
  error.clear();
  std::optional<FormIndexRecord> rec = read_index_record(rm, dir, name, error);
  if (!error.empty()) return std::nullopt;

  Layout layout;
  int16_t st = read_layout(rm, dir + name + ".FEL", layout);
  if (st == kFileNotFound) {
    error = "there is no layout " + name + ".FEL";
    return std::nullopt;
  }
  if (st != 0) {
    error = "cannot read " + name + ".FEL" + status_text(st);
    return std::nullopt;
  }
  FormDescription d;
  // The catalog record has precedence, and the layout's own header serves only when no catalog
  // file holds the form.
  if (rec) {
    d.form = *rec;
  } else if (layout.has_header) {
    d.form = record_from_header(layout.header, name);
  } else {
    error = "form " + name + " is in neither FORM.UPD nor FORM.FEX";
    return std::nullopt;
  }
  d.blanks = std::move(layout.blanks);
  // The blanks must be in d already, because read_calcs needs them to turn keys into places. A
  // missing calculation file gives status 0 and no calculations.
  st = read_calcs(rm, dir + name + ".FEC", d.blanks, d.calcs);
  if (st != 0) {
    error = "cannot read " + name + ".FEC" + status_text(st);
    return std::nullopt;
  }
  // Without the file system the description has no screen, and the entry positions stay as stored.
  if (fs != nullptr) {
    if (!read_screen_files(*fs, rm, dir, name, d.blanks, d.screen, error)) return std::nullopt;
    if (d.screen && screen_colour_count(*d.screen) > kMaxScreenColours) {
      error = "the custom screen shows " + std::to_string(screen_colour_count(*d.screen)) +
              " colours besides its screen colour; a description names at most " + std::to_string(kMaxScreenColours);
      return std::nullopt;
    }
    renumber_entry_positions(d.blanks);
  }
  return d;
}

}  // namespace formtext
