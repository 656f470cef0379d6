// " Link Form Selection ": the forms of the form index, read on a buffer of
// their own so that the current form's catalog record stays in the index
// record buffer.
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

constexpr int16_t kAccelerated = -1;
constexpr int16_t kFormListRight = 25;

// Opens the index on `buffer`; on failure the index is closed for good
// (index_state 0) and, unless the file is simply missing, message 19 shows.
bool open_index_on(Quorvel& q, std::span<uint8_t> buffer) {
  const int16_t st = db_open(q, q.shell.form_index_path, buffer, kAccelerated);
  if (st == 0) return true;
  db_close(q, q.shell.form_index_path);  // a failed open still holds its slot
  q.shell.index_state = 0;
  if (st != platform::recman_status::kFileNotFound) show_message(q, msg::kIndexOpenFailed, st);
  return false;
}

}  // namespace

std::optional<std::string> choose_link_form(Quorvel& q) {
  const std::string& index = q.shell.form_index_path;
  const bool was_open = q.shell.index_state != 0;
  if (was_open) db_close(q, index);

  records::FormIndexRecord form;
  if (!open_index_on(q, form.bytes)) return std::nullopt;

  PickList list = setup_list(q, " Link Form Selection ", kFormListRight, msg::kSelectLinkForm, {});
  // Each item is the name at the beginning of the record in the buffer.
  FilePickFetch forms(q, index, 0, form.bytes, [&](std::span<const uint8_t>) { return fit_item(list, form.name()); });
  list.fetch = std::ref(forms);
  int16_t status = 0;
  const std::optional<std::string> chosen = pick(q, list, status);
  if (status < 0) show_message(q, msg::kIndexOpenFailed, static_cast<int16_t>(-status));
  const std::string name = form.name();

  db_close(q, index);
  if (was_open && !open_index_on(q, q.index.record.bytes)) return std::nullopt;
  if (!chosen) return std::nullopt;
  return name;
}

}  // namespace qv
