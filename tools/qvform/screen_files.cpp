// Writing and reading the custom screen file and the page-mark database.
#include "records/page_mark_record.h"
#include "tools/qvform/screen_files.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/screen_file_format.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/storage/file_spec.h"
#include "tools/qvform/rec_file.h"

namespace formtext {

namespace {

constexpr int16_t kEndOfFile = platform::recman_status::kEndOfFile;
constexpr int16_t kFileNotFound = platform::recman_status::kFileNotFound;

using records::PageMarkRecord;

std::string status_text(int16_t st) { return " (record manager status " + std::to_string(st) + ")"; }

// Writes under a temporary name and renames at the end, so a failed write leaves the earlier file
// as it was.
bool write_bytes(const platform::DosFs& fs, const std::string& file, const std::vector<uint8_t>& bytes) {
  const std::string temporary = file + ".NEW";
  std::FILE* f = fs.open(temporary, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that it runs even after a short write. Its result
  // counts too, as buffered bytes may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = fs.rename(temporary, file);
  if (!ok) fs.remove(temporary);
  return ok;
}

// Replaces the database as a whole: the old file goes first, and one that was not there is no
// error. With no pages the work ends there and no file is left.
int16_t write_pages(platform::RecordManager& rm, const std::string& path, const std::vector<ScreenPage>& pages) {
  int16_t st = rm.remove(path);
  if (st == kFileNotFound) st = 0;
  if (st != 0 || pages.empty()) return st;
  std::vector<uint8_t> spec =
      qv::file_specification(PageMarkRecord::kSize, PageMarkRecord::kPageSize,
                             {{PageMarkRecord::kKeyPosition, PageMarkRecord::kKeyLength,
                               qv::key_flags::kDuplicates | qv::key_flags::kModifiable}});
  st = RecFile::create(rm, path, spec);
  if (st != 0) return st;
  PageMarkRecord record;
  RecFile fep(rm, path);
  // The file is bound to the bytes of `record`, so each assignment in the loop changes what the
  // next insert sends. `record` is declared before `fep` and therefore outlives it.
  st = fep.open(record.bytes);
  for (std::size_t i = 0; st == 0 && i < pages.size(); ++i) {
    record = PageMarkRecord::make(pages[i].top, pages[i].left, pages[i].first_entry, static_cast<int>(i));
    st = fep.insert();
  }
  // Closed after a failed insert as well; that earlier status is then the one returned, not the
  // one from closing.
  const int16_t closed = fep.close();
  return st != 0 ? st : closed;
}

int16_t read_pages(platform::RecordManager& rm, const std::string& path, std::vector<ScreenPage>& pages,
                   bool& found) {
  PageMarkRecord record;
  RecFile fep(rm, path);
  int16_t st = fep.open(record.bytes);
  // A missing database is not an error: it returns 0 with `found` false. Any other failure to open
  // counts as found and returns its status.
  found = st != kFileNotFound;
  if (!found) return 0;
  if (st != 0) return st;
  // Data entry takes at most 99 pages; the records after them are never read.
  for (st = fep.get_first(0); st == 0 && pages.size() < static_cast<std::size_t>(qv::kMaxPageMarks);
       st = fep.get_next()) {
    pages.push_back({record.top_row(), record.left_col(), record.first_entry()});
  }
  // End of file is the normal way out of the loop. When the page limit stops it instead, the
  // status is still 0.
  if (st != 0 && st != kEndOfFile) return st;
  return fep.close();
}

}  // namespace

std::string write_screen_files(const platform::DosFs& fs, platform::RecordManager& rm, std::string_view data_dir,
                               const std::string& name, const std::optional<ScreenDescription>& screen) {
  const std::string cus = qv::custom_screen_file_name(data_dir, name);
  const std::string fep = std::string(data_dir) + name + ".FEP";
  // A form without a screen must have neither file, since read_screen_files() takes either one as
  // a sign of a screen. Files already absent count as removed.
  if (!screen) {
    if (fs.exists(cus) && !fs.remove(cus)) return "cannot remove " + name + ".cus";
    const int16_t st = rm.remove(fep);
    if (st != 0 && st != kFileNotFound) return "cannot remove " + name + ".FEP" + status_text(st);
    return "";
  }
  if (!write_bytes(fs, cus, qv::encode_screen_file(screen->image, screen->label_colour))) {
    return "cannot write " + name + ".cus";
  }
  if (const int16_t st = write_pages(rm, fep, screen->pages); st != 0) {
    return "cannot write " + name + ".FEP" + status_text(st);
  }
  return "";
}

bool read_screen_files(const platform::DosFs& fs, platform::RecordManager& rm, std::string_view data_dir,
                       const std::string& name, const std::vector<records::BlankRecord>& blanks,
                       std::optional<ScreenDescription>& screen, std::string& error) {
  // Emptied first, so the caller never keeps an earlier screen when the form has none or a read
  // fails.
  screen.reset();
  ScreenDescription s;
  // Starts from the empty screen, which is what remains when there is no screen file.
  s.image.clear(s.label_colour);
  bool found_pages = false;
  if (const int16_t st = read_pages(rm, std::string(data_dir) + name + ".FEP", s.pages, found_pages); st != 0) {
    error = "cannot read " + name + ".FEP" + status_text(st);
    return false;
  }
  bool found_file = false;
  if (std::FILE* f = fs.open(qv::custom_screen_file_name(data_dir, name), "rb")) {
    found_file = true;
    std::vector<uint8_t> bytes(qv::kScreenFileMaxSize);
    // Cuts the buffer to the bytes really read, so the decoder does not see the unused rest as
    // data.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
      error = "cannot read " + name + ".cus";
      return false;
    }
    // The decoder works on the entry program's state type, so an empty state is set up for it and
    // the colour and image are copied back.
    qv::CustomScreenState state;
    state.label_colour = s.label_colour;
    state.image.clear(s.label_colour);
    qv::decode_screen_file(bytes, state);
    s.label_colour = state.label_colour;
    s.image = state.image;
  }
  const bool placed = std::any_of(blanks.begin(), blanks.end(),
                                  [](const records::BlankRecord& b) { return b.on_custom_screen() == 1; });
  // One sign is enough: a form with neither file but one blank placed on the custom screen gets an
  // empty screen. With none of the three, `screen` stays empty and the result is still true.
  if (found_file || found_pages || placed) screen = std::move(s);
  return true;
}

}  // namespace formtext
