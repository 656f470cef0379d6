// Printing a captured field into its blank, justified by the blank's type.
#include <algorithm>
#include <array>

#include "kelix/engine/engine.h"

namespace kelix {

namespace {

// A date is captured as YY/MM/DD and printed as MM/DD/YY: output character i
// comes from this position of the captured field (i + 3 past the eighth).
constexpr std::array<int, 8> kDateSource = {3, 4, 5, 6, 7, 2, 0, 1};

void pad(EngineState& s, int spaces) {
  if (spaces <= 0) return;
  s.output.repeat(kSpace, static_cast<std::size_t>(spaces));
  s.paper_column += spaces;
}

}  // namespace

void flush_field(EngineState& s) {
  if (s.target_blank < 0) return;
  const records::BlankRecord& b = s.form.blanks[static_cast<std::size_t>(s.target_blank)];
  const int length = b.length();
  const int count = s.field_count;
  const std::span<const uint8_t> field(s.field_buffer.data(), static_cast<std::size_t>(count));
  switch (b.type()) {
    case 'N':
    case 'R':
      pad(s, length - count);
      s.output.append(field);
      break;
    case 'C': {
      const int k = count + (length - count) / 2;
      pad(s, length - k);
      s.output.append(field);
      break;
    }
    case 'D':
      // Positions past the captured field print as spaces, so the head
      // position the capture counted stays true.
      for (int i = 0; i < std::min(length, count); ++i) {
        const int from = i < 8 ? kDateSource[static_cast<std::size_t>(i)] : i + 3;
        s.output.push(from < count ? field[static_cast<std::size_t>(from)] : kSpace);
      }
      break;
    default:  // "L", and "T" (times print as they were captured, left-justified)
      s.output.append(field.first(static_cast<std::size_t>(std::min(length, count))));
      break;
  }
  std::fill_n(s.field_buffer.begin(), count, uint8_t{0});
}

}  // namespace kelix
