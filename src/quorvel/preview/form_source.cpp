/*
 * Looks up a form in the catalogs of a directory, loads the blanks of its layout, and turns them
 * into rectangles in inches for the page drawing. read_form_source goes through the catalogs first
 * and then the layout, because the layout's file name comes from the catalog record found. Each
 * file is held by a wrapper that closes it on leaving its scope, and records are copied out of the
 * wrapper's buffer before the next read. blank_labels works on the loaded form alone and opens
 * nothing.
 */
#include "quorvel/preview/form_source.h"

#include <algorithm>
#include <array>

#include "platform/codepage/ascii_case.h"
#include "platform/codepage/cp437.h"
#include "platform/dosfs/dosfs.h"
#include "platform/machine/database_option.h"
#include "platform/machine/record_manager_choice.h"
#include "platform/recman/record_manager.h"
#include "quorvel/preview/paper.h"

namespace qv::preview {

namespace {

namespace op = platform::recman_op;
constexpr int16_t kReadOnly = -2;

std::string status_words(int16_t status) {
  switch (status) {
    case platform::recman_status::kFileNotFound: return "not found";
    case platform::recman_status::kFileLocked: return "in use by another program";
    case platform::recman_status::kNotARecordManagerFile: return "not a database";
    default: return "status " + std::to_string(status);
  }
}

class ReadOnlyFile {
 public:
  ReadOnlyFile(platform::RecordManager& rm, const std::string& name) : rm_(rm) {
    std::vector<uint8_t> file_name(name.begin(), name.end());
    file_name.push_back(0);
    // The open takes the file name, ended by a zero byte, where the later calls pass key_, and the
    // mode where they pass 0.
    status_ = rm_.call(op::kOpen, block_, data_, file_name, kReadOnly);
  }
  ~ReadOnlyFile() {
    // Only a file whose open succeeded is closed.
    if (status_ == 0) rm_.call(op::kClose, block_, data_, key_, 0);
  }
  // A copy would hold the same open position and close it a second time.
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  int16_t open_status() const { return status_; }
  // Returns the status, 0 for success. block_ is the same for each call, so kGetNext goes on from
  // where the last read stopped.
  int16_t read(uint16_t operation) { return rm_.call(operation, block_, data_, key_, 0); }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  platform::RecordManager& rm_;
  platform::PositionBlock block_;
  std::vector<uint8_t> data_ = std::vector<uint8_t>(4096);
  std::vector<uint8_t> key_ = std::vector<uint8_t>(256);
  int16_t status_;
};

// Record needs a `bytes` array, and `data` must hold at least that many bytes; what follows them
// is ignored.
template <typename Record>
Record record_from(const std::vector<uint8_t>& data) {
  Record r;
  std::copy_n(data.begin(), r.bytes.size(), r.bytes.begin());
  return r;
}

}  // namespace

std::optional<FormSource> read_form_source(const std::string& dir, const std::string& name, std::string* error,
                                           const platform::DatabaseChoice& database) {
  // `error` may be null; the message is then dropped and the caller only sees the empty result.
  auto fail = [error](std::string message) -> std::optional<FormSource> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  platform::DosFs fs(dir);
  platform::RecordManager files(fs);
  // `files` is made without the database choice and serves FORM.UPD; `rm` follows the choice and
  // serves FORM.FEX and the layout.
  platform::RecordManager rm(fs, database);
  if (std::string problem = platform::connection_problem(rm); !problem.empty())
    return fail("cannot reach the server: " + problem);
  FormSource form;
  // The update file FORM.UPD is merged over the catalog when quorvel starts,
  // so a form waiting in it is newer than the catalog's.
  bool found = false;
  bool any_catalog = false;
  for (const char* catalog : {"FORM.UPD", "FORM.FEX"}) {
    ReadOnlyFile index(std::string_view(catalog) == "FORM.UPD" ? files : rm, catalog);
    // One catalog is enough: the search fails here only when neither opens.
    if (index.open_status() != 0) continue;
    any_catalog = true;
    for (int16_t st = index.read(op::kGetFirst); st == 0; st = index.read(op::kGetNext)) {
      // Each record read overwrites the last, so form.record is the wanted form only once `found`
      // is true.
      form.record = record_from<records::FormIndexRecord>(index.data());
      found = platform::equal_ignoring_ascii_case(form.record.name(), name);
      if (found) break;
    }
    if (found) break;
  }
  if (!any_catalog) return fail("no form catalog (FORM.FEX or FORM.UPD) in " + dir);
  if (!found) return fail("no form " + name + " in the form catalog of " + dir);
  // Built from the name in the record, not from the argument, which may differ in case.
  const std::string layout_name = form.record.name() + ".FEL";
  ReadOnlyFile layout(rm, layout_name);
  if (layout.open_status() != 0) return fail("the layout " + layout_name + ": " + status_words(layout.open_status()));
  int16_t st = layout.read(op::kGetFirst);
  for (; st == 0; st = layout.read(op::kGetNext)) {
    auto blank = record_from<records::BlankRecord>(layout.data());
    if (!blank.is_layout_header()) form.blanks.push_back(blank);
  }
  // The loop stops at any status but 0. Only the end of the file means the layout was read whole;
  // after another status the blanks gathered so far are given up.
  if (st != platform::recman_status::kEndOfFile) return fail("the layout " + layout_name + ": " + status_words(st));
  return form;
}

std::vector<BlankLabel> blank_labels(const FormSource& form, const PrinterConfig& config) {
  const double line = form_line_in(form.record);
  const double column = form_column_in(form.record);
  std::vector<BlankLabel> out;
  for (const records::BlankRecord& b : form.blanks) {
    if (b.length() <= 0 || b.print_flag() == 'N' || b.row() == 0xFFFF) continue;
    BlankLabel label;
    label.name = cp437::bytes_to_utf8(b.name());
    // Rows and columns count from 1, hence the - 1: with a left margin of 3, column 5 at 0.1 inch
    // starts at (3 + 5 - 1) * 0.1 = 0.7 inch.
    label.x_in = (config.left_margin + b.column() - 1) * column;
    label.y_in = (config.top_margin + b.row() - 1) * line;
    label.width_in = b.length() * column;
    label.height_in = line;
    out.push_back(std::move(label));
  }
  return out;
}

}  // namespace qv::preview
