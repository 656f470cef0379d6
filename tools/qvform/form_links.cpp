/*
 * Walks a form's blanks once and follows each link or pull blank to the place it names in another
 * form. Layouts come from the caller's lookup and are kept for the length of one call, so several
 * blanks that lead to one form cost one lookup. A place or key flag that does not fit becomes an
 * error; an unread layout or a length that cuts a value becomes a warning.
 */
#include "tools/qvform/form_links.h"

#include <algorithm>
#include <map>
#include <set>

namespace formtext {

namespace {

using records::BlankRecord;

const BlankRecord* find_blank(const std::vector<BlankRecord>& blanks, const records::BlankId& id) {
  auto it = std::find_if(blanks.begin(), blanks.end(), [&](const BlankRecord& b) { return b.blank_id() == id; });
  return it == blanks.end() ? nullptr : &*it;
}

}  // namespace

void check_links(const FormDescription& d, const LayoutLookup& layout_of, std::vector<std::string>& errors,
                 std::vector<std::string>& warnings) {
  const std::string self = d.form.name();
  // Holds the pointers the lookup returned, not copies of the layouts, so each vector must stay in
  // place until check_links returns. A null result is kept as well, which stops a second lookup of
  // the same form.
  std::map<std::string, const std::vector<BlankRecord>*> layouts;
  std::set<std::string> unchecked;
  // The linked form's blanks, once per form; nullptr (warned once) when unreadable.
  auto linked = [&](const BlankRecord& link) -> const std::vector<BlankRecord>* {
    const std::string name = link.linked_form();
    if (name == self) return &d.blanks;
    auto [it, fresh] = layouts.emplace(name, nullptr);
    if (fresh) {
      std::string why;
      it->second = layout_of(name, why);
      if (!it->second && unchecked.insert(name).second) {
        warnings.push_back("the links to form " + name + " are not checked: " + why);
      }
    }
    return it->second;
  };

  for (const BlankRecord& b : d.blanks) {
    const std::string at = id_text(b.blank_id());
    if (b.origin() == 'L') {
      const std::vector<BlankRecord>* blanks = linked(b);
      if (!blanks) continue;
      const std::string form = b.linked_form();
      const BlankRecord* key = find_blank(*blanks, b.source_ref());
      if (!key) {
        errors.push_back("the link blank at " + at + " leads to " + id_text(b.source_ref()) + ", which is no blank of form " + form);
      } else if (key->key_flag() != 'Y') {
        errors.push_back("the link blank at " + at + " leads to " + id_text(b.source_ref()) + ", which is not a key blank of form " + form);
      } else if (key->length() > b.length()) {
        warnings.push_back("the link blank at " + at + " has length " + std::to_string(b.length()) + ", its key blank in form " +
                           form + " " + std::to_string(key->length()) + ": a found key is kept only over the link's length");
      }
    } else if (b.origin() == 'P') {
      // A pull takes two steps: its source place names a link blank in this form, and that link
      // names the form in which the target place is looked up.
      const BlankRecord* link = find_blank(d.blanks, b.source_ref());
      if (!link || link->origin() != 'L') continue;  // the description's own checks report it
      const std::vector<BlankRecord>* blanks = linked(*link);
      if (!blanks) continue;
      const std::string form = link->linked_form();
      const BlankRecord* pulled = find_blank(*blanks, b.target_ref());
      if (!pulled) {
        errors.push_back("the pull blank at " + at + " pulls " + id_text(b.target_ref()) + ", which is no blank of form " + form);
      } else if (pulled->length() > b.length()) {
        warnings.push_back("the pull blank at " + at + " has length " + std::to_string(b.length()) + ", the blank it pulls from form " +
                           form + " " + std::to_string(pulled->length()) + ": a pulled value is kept only over the pull's length");
      }
    }
  }
}

}  // namespace formtext
