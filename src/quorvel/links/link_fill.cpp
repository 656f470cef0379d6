/*
 * Moves values between copy buffers, finding each by its blank's data offset and length. The link
 * blank is filled from the key blank first, then the pull blanks that name that link, each from
 * its own blank in the linked layout.
 */
#include "quorvel/links/link_fill.h"

#include <cstring>

#include "quorvel/links/value_copy.h"

namespace qv {

namespace {

void copy_value(CopyBuffer& to_copy, const records::BlankRecord& to, const CopyBuffer& from_copy,
                const records::BlankRecord& from) {
  copy_blank_value(to_copy.value(to.data_offset()), to.length(), from_copy.value(from.data_offset()),
                   from.length());
}

}  // namespace

std::string_view blank_value(const CopyBuffer& copy, const records::BlankRecord& blank) {
  const char* value = copy.value(blank.data_offset());
  // A negative length cast to size_t would become a huge limit and let strnlen run past the value.
  const int length = blank.length() < 0 ? 0 : blank.length();
  return {value, strnlen(value, static_cast<std::size_t>(length))};
}

void fill_from_found_copy(const BlankTable& table, int link, CopyBuffer& copy, const BlankTable& linked,
                          const records::BlankRecord& key_blank, const CopyBuffer& found) {
  const records::BlankRecord& link_blank = table[link];
  copy_value(copy, link_blank, found, key_blank);
  for (const records::BlankRecord& pull : used_blanks(table)) {
    // source_ref names the link blank in this form, target_ref the blank to read in the linked
    // one.
    if (pull.origin() != 'P' || pull.source_ref() != link_blank.blank_id()) continue;
    const int source = find_by_id(linked, pull.target_ref());
    if (source >= 0) copy_value(copy, pull, found, linked[source]);
  }
}

}  // namespace qv
