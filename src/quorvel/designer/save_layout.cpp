// Saving the layout being designed: the steps in their order until none is
// pending, and what a failure puts back.
#include "quorvel/designer/save_layout.h"

#include "quorvel/designer/save_layout_steps.h"
#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int16_t kStepCopyScreen = 8, kStepPlaces = 1, kStepLayoutFile = 2, kStepCopies = 4, kStepEndOfForm = 6,
                  kStepCatalog = 7;

// A save that ends early leaves nothing pending that the next save would
// take for its own: a copy never carries over into a normal save, and a
// normal save starts again from the beginning. Places moved for copies that
// stayed go back while the old layout is still the one on disk.
void end_failed_save(Quorvel& q) {
  LayoutSaveState& s = q.layout_save;
  if (!s.places_before.empty()) {
    int i = 0;
    for (auto& blank : used_blanks(q.blanks)) blank.set_data_offset(s.places_before[static_cast<std::size_t>(i++)]);
    s.places_before.clear();
  }
  s.save_step = s.copying_form ? 0 : kStepPlaces;
  s.copying_form = false;
  s.recreated = false;
  s.custom_screen_read = false;
}

bool run_step(Quorvel& q, int16_t step) {
  switch (step) {
    case kStepCopyScreen: return save_step_copy_screen(q);
    case kStepPlaces: return save_step_places(q);
    case kStepLayoutFile: return save_step_layout_file(q);
    case kStepCopies: return save_step_copies(q);
    case kStepEndOfForm: return save_step_end_of_form(q);
    case kStepCatalog: return save_step_catalog(q);
    default: return false;
  }
}

}  // namespace

bool save_layout(Quorvel& q) {
  LayoutSaveState& s = q.layout_save;
  if (s.copying_form) s.save_step = kStepCopyScreen;
  // A form without blanks is refused, except as the source of a copy: an
  // empty form copied is how a new form starts.
  if (used_blank_count(q.blanks) == 0 && !s.copying_form) {
    show_message(q, msg::kNoBlanksDefined);
    end_failed_save(q);
    return false;
  }
  if (q.index.record.feed_type() == 'C' && s.save_step == 0) s.save_step = kStepEndOfForm;
  s.recreated = false;
  s.custom_screen_read = false;
  s.places_before.clear();
  while (s.save_step != 0) {
    const int16_t step = s.save_step;
    if (!run_step(q, step)) {
      end_failed_save(q);
      return false;
    }
    if (s.save_step == step) {  // a step that does not say where to go would repeat for ever
      end_failed_save(q);
      return false;
    }
  }
  return true;
}

}  // namespace qv
