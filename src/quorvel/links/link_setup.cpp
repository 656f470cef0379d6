// The link, pull and duplicate set-ups of the blank definition editor.
#include "quorvel/links/link_setup.h"

#include "quorvel/links/setup_lists.h"
#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"

namespace qv {

namespace {

constexpr uint8_t kLinkOrigin = 'L';
// Goes into the ref_flag of the blank referred to, not of the one being defined.
constexpr uint8_t kReferenced = 'R';

records::BlankRecord& defined_blank(Quorvel& q) { return q.blanks[q.designer.current_blank]; }

// The blank being defined takes over `chosen`'s name, type and length; the
// references it had under an earlier origin go, so only those just set remain.
records::BlankRecord& start_references(Quorvel& q, const records::BlankRecord& chosen) {
  records::BlankRecord& blank = defined_blank(q);
  // Clearing comes before the callers store their references in the blank returned; done later, it
  // would wipe them.
  blank.clear_reference_area();
  take_over_definition(blank, chosen);
  q.designer.definition_copied = true;
  return blank;
}

}  // namespace

bool setup_link(Quorvel& q) {
  const std::optional<std::string> form = choose_link_form(q);
  if (!form) return false;
  const std::optional<records::BlankRecord> key = choose_form_blank(q, *form, FormBlanks::kKeys);
  // Both refusals come before start_references, which is where the blank being defined starts to
  // change.
  if (!key || !fits_at_cursor(q, key->length())) return false;

  records::BlankRecord& blank = start_references(q, *key);
  // The key's id has meaning only within its own form, so the form name is stored with it;
  // resolve_link reads both.
  blank.set_linked_form(*form);
  blank.set_source_ref(key->blank_id());
  return true;
}

bool setup_pull(Quorvel& q) {
  const BlankTable& table = q.blanks;
  PickList links = setup_list(q, " Link DataBase Selection ", 46, msg::kSelectLinkDatabase, {});
  // The second function holds only for link blanks, since a pull blank gets its value through a
  // link of this form.
  const int link = choose_table_row(
      q, links, [&](int row) { return fit_item(links, link_item(table[row])); },
      [&](int row) { return table[row].origin() == kLinkOrigin; });
  if (link < 0) return false;

  const std::optional<records::BlankRecord> pulled =
      choose_form_blank(q, q.blanks[link].linked_form(), FormBlanks::kEvery);
  if (!pulled || !fits_at_cursor(q, pulled->length())) return false;

  records::BlankRecord& blank = start_references(q, *pulled);
  // Two references are needed: the link to go through, in this form, and the blank to read, in the
  // linked form. fill_from_found_copy matches the first and looks up the second.
  blank.set_source_ref(q.blanks[link].blank_id());
  blank.set_target_ref(pulled->blank_id());
  q.blanks[link].set_ref_flag(kReferenced);
  return true;
}

bool setup_duplicate(Quorvel& q) {
  const BlankTable& table = q.blanks;
  const int defined = q.designer.current_blank;
  PickList sources = setup_list(q, " Dupe Blank Selection ", 60, msg::kSelectOriginBlank, {});
  // The blank being defined is ruled out, so it cannot become a duplicate of itself.
  const int source = choose_table_row(
      q, sources, [&](int row) { return fit_item(sources, origin_item(table[row])); },
      [&](int row) { return row != defined; });
  if (source < 0 || !fits_at_cursor(q, q.blanks[source].length())) return false;

  // Copied out of the table because start_references writes to the same table while reading the
  // chosen definition.
  const records::BlankRecord chosen = q.blanks[source];
  records::BlankRecord& blank = start_references(q, chosen);
  blank.set_target_ref(chosen.blank_id());
  q.blanks[source].set_ref_flag(kReferenced);
  return true;
}

}  // namespace qv
