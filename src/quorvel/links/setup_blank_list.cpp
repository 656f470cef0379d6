// The blanks of a form offered by the link and pull set-ups: from the table
// being edited for the form being designed (its layout database holds the
// layout of the last save, whose blanks may since have moved, been renamed
// or been added), else from the form's layout database.
#include <cstring>
#include <functional>

#include "platform/recman/record_manager.h"
#include "quorvel/links/setup_lists.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/pick_file.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int16_t kReadOnly = -2;

PickList list_for(Quorvel& q, FormBlanks which) {
  if (which == FormBlanks::kKeys) return setup_list(q, " Link Blank Selection ", 46, msg::kSelectLinkBlank, {});
  return setup_list(q, " Pull Blank Selection ", 60, msg::kSelectOriginBlank, {});
}

bool offered(const records::BlankRecord& blank, FormBlanks which) {
  if (blank.is_layout_header()) return false;
  return which == FormBlanks::kEvery || is_key_blank(blank);
}

std::string item_of(const PickList& list, const records::BlankRecord& blank, FormBlanks which) {
  return fit_item(list, which == FormBlanks::kKeys ? blank.name() : origin_item(blank));
}

records::BlankRecord record_of(std::span<const uint8_t> bytes) {
  records::BlankRecord blank;
  std::memcpy(blank.bytes.data(), bytes.data(), blank.bytes.size());
  return blank;
}

std::optional<records::BlankRecord> choose_in_table(Quorvel& q, FormBlanks which) {
  const PickList list = list_for(q, which);
  const BlankTable& table = q.blanks;
  const int row = choose_table_row(
      q, list, [&](int r) { return item_of(list, table[r], which); }, [&](int r) { return offered(table[r], which); });
  if (row < 0) return std::nullopt;
  return table[row];
}

std::optional<records::BlankRecord> choose_in_file(Quorvel& q, const std::string& form, FormBlanks which) {
  const std::string layout = q.shell.data_dir + form + ".FEL";
  records::BlankRecord blank;
  if (const int16_t st = db_open(q, layout, blank.bytes, kReadOnly); st != 0) {
    db_close(q, layout);  // a failed open still holds its slot
    if (st != platform::recman_status::kFileNotFound) show_message(q, msg::kLayoutOpenFailed, st);
    return std::nullopt;
  }
  PickList list = list_for(q, which);
  FilePickFetch blanks(
      q, layout, 0, blank.bytes, [&](std::span<const uint8_t> r) { return item_of(list, record_of(r), which); },
      [&](std::span<const uint8_t> r) { return offered(record_of(r), which); });
  list.fetch = std::ref(blanks);
  int16_t status = 0;
  const bool chosen = pick(q, list, status).has_value();
  if (status < 0) show_message(q, msg::kLayoutOpenFailed, static_cast<int16_t>(-status));
  db_close(q, layout);
  if (!chosen) return std::nullopt;
  return blank;
}

}  // namespace

std::optional<records::BlankRecord> choose_form_blank(Quorvel& q, const std::string& form, FormBlanks which) {
  if (form == q.index.current_form_name()) return choose_in_table(q, which);
  return choose_in_file(q, form, which);
}

}  // namespace qv
