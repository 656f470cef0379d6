// Step 1 of saving a layout: every blank's place in the copy record. The
// stored copies stay when the new layout can be fitted around them;
// otherwise the copies database is created again, with a question whenever
// copies besides the default copy would be lost.
#include <memory>
#include <vector>

#include "platform/recman/record_manager.h"
#include "quorvel/designer/kept_places.h"
#include "quorvel/designer/save_layout_steps.h"
#include "quorvel/entry/copies.h"
#include "quorvel/layout/layout_values.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int kRecreateQuestionColumn = 68;
constexpr int16_t kStepLayoutFile = 2;

std::span<uint8_t> copy_span(Quorvel& q) { return {q.copy.bytes.data(), q.copy.bytes.size()}; }

// What the stored copies are: the file's Stat answer, and whether any copy
// besides the default copy exists. `missing` when there is no file at all.
struct CopiesSeen {
  int16_t status = 0;
  bool missing = false;
  bool has_copies = false;
  StoredCopiesFile file;
};

CopiesSeen look_at_copies(Quorvel& q) {
  CopiesSeen seen;
  const std::string& path = q.index.copies_path;
  db_close(q, path);
  q.shell.copy_state = 0;
  seen.status = db_open(q, path, copy_span(q), -1);
  if (seen.status == platform::recman_status::kFileNotFound) {
    seen.status = 0;
    seen.missing = true;
    return seen;
  }
  if (seen.status == 0) seen.status = db_stat(q, path);
  if (seen.status == 0) {
    seen.file = read_copies_stat(copy_span(q));
    const uint32_t n = seen.file.record_count;
    // One record is still a copy to lose unless it is the default copy.
    seen.has_copies = n > 1 || (n == 1 && db_get_equal(q, path, 0, kDefaultStamp) != 0);
  }
  db_close(q, path);
  q.copy.clear();
  return seen;
}

// The layout the stored copies were made for: the layout database on disk.
bool read_stored_layout(Quorvel& q, std::vector<records::BlankRecord>& out) {
  const std::string& path = q.index.layout_path;
  records::BlankRecord buffer;
  if (db_open(q, path, buffer.bytes, -1) != 0) {
    db_close(q, path);
    return false;
  }
  int16_t st = db_get_first(q, path, 0);
  for (; st == 0; st = db_get_next(q, path)) {
    if (!buffer.is_layout_header()) out.push_back(buffer);
  }
  db_close(q, path);
  if (st != platform::recman_status::kEndOfFile) return false;
  // A layout stored without places: its copies hold the values where
  // creating the database put them, as loading the layout places them.
  auto table = std::make_unique<BlankTable>();
  load_blanks(*table, out);
  place_unplaced_values(*table);
  out.assign(used_blanks(*table).begin(), used_blanks(*table).end());
  return true;
}

// One pass over the stored copies, the default copy among them, rewriting
// the areas the plan moves or clears.
bool move_stored_values(Quorvel& q, const KeptPlaces& plan) {
  if (plan.moves.empty()) return true;
  const std::string& path = q.index.copies_path;
  int16_t st = db_open(q, path, copy_span(q), -1);
  if (st != 0) {
    show_message(q, msg::kCopiesOpenFailed, st);
    return false;
  }
  const std::span<uint8_t> record(q.copy.bytes.data(), kCopyRecordSize);
  int n = 0;
  for (st = db_get_first(q, path, 0); st == 0; st = db_get_next(q, path)) {
    apply_value_moves(record, plan.moves);
    show_progress(q, ++n, 0, 1);
    st = db_update(q, path);
    if (st != 0) break;
  }
  db_close(q, path);
  q.copy.clear();
  if (st != platform::recman_status::kEndOfFile) {
    show_message(q, msg::kCopiesUpdateFailed, st);
    return false;
  }
  return true;
}

bool recreate(Quorvel& q, bool ask) {
  if (create_copies_database(q, ask) != 0) return false;
  q.layout_save.recreated = true;
  return true;
}

// The layout as placed keeps the copies: the values of blanks placed again
// move, and the old places are kept aside until the new layout is on disk.
bool keep_copies(Quorvel& q, const KeptPlaces& plan) {
  if (!move_stored_values(q, plan)) return false;
  std::vector<uint16_t>& before = q.layout_save.places_before;
  before.clear();
  int i = 0;
  for (auto& blank : used_blanks(q.blanks)) {
    before.push_back(blank.data_offset());
    blank.set_data_offset(plan.offsets[static_cast<std::size_t>(i++)]);
  }
  return true;
}

bool place_for_stored_copies(Quorvel& q, const CopiesSeen& seen) {
  std::vector<records::BlankRecord> stored;
  KeptPlaces plan;
  if (read_stored_layout(q, stored)) plan = plan_kept_places(q.blanks, stored, seen.file);
  if (!plan.keeps) return recreate(q, true);
  if (ask_yes_no(q, msg::kRecreateCopies, kRecreateQuestionColumn)) return recreate(q, false);
  return keep_copies(q, plan);
}

}  // namespace

bool save_step_places(Quorvel& q) {
  db_close(q, q.index.layout_path);
  q.shell.layout_open = false;
  db_close(q, q.index.copies_path);
  q.shell.copy_state = 0;
  if (!form_files_alone(q, true)) return false;

  bool ok = false;
  if (q.layout_save.copying_form) {
    // The source's copies come along byte for byte: its places stay, once
    // the layout checks have passed them.
    place_unplaced_values(q.blanks);
    ok = create_copies_database(q, false, CopyPlaces::kKeep) == 0;
    q.layout_save.recreated = ok;
  } else if (q.shell.index_state == 1) {
    ok = recreate(q, false);
  } else {
    const CopiesSeen seen = look_at_copies(q);
    if (seen.status != 0) {
      // A file that cannot be read is never taken for one without copies.
      show_message(q, msg::kCopiesOpenFailed, seen.status);
      return false;
    }
    ok = seen.missing || !seen.has_copies ? recreate(q, false) : place_for_stored_copies(q, seen);
  }
  if (ok) q.layout_save.save_step = kStepLayoutFile;
  return ok;
}

}  // namespace qv
