// Planning a save that keeps the stored copies.
#include "quorvel/designer/kept_places.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "quorvel/entry/entry_state.h"
#include "quorvel/layout/blank_table.h"

namespace qv {

namespace {

constexpr std::size_t kStatHeadSize = 16;
constexpr std::size_t kStatKeySize = 16;

// Low byte first: 0x34, 0x12 reads as 0x1234. A place beyond the end reads as 0, so a short answer
// is never overrun.
uint16_t u16_at(std::span<const uint8_t> b, std::size_t at) {
  return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | (b[at + 1] << 8)) : uint16_t{0};
}

// The layout's key blanks are the file's keys 1..n, each at its value.
bool keys_match(const BlankTable& table, const StoredCopiesFile& file) {
  std::vector<const records::BlankRecord*> by_number(file.value_keys.size(), nullptr);
  for (const records::BlankRecord& b : used_blanks(table)) {
    if (!is_key_blank(b)) continue;
    const int n = b.key_number();
    // A number out of range or used twice fails here and a gap fails in the loop below, so blanks
    // and file keys must pair off exactly.
    if (n < 1 || n > static_cast<int>(by_number.size()) || by_number[static_cast<std::size_t>(n - 1)]) return false;
    by_number[static_cast<std::size_t>(n - 1)] = &b;
  }
  for (std::size_t k = 0; k < by_number.size(); ++k) {
    const records::BlankRecord* b = by_number[k];
    if (!b) return false;
    // File positions count from 1 and offsets from 0, and a value's area has one byte more than
    // its length: offset 40 with length 10 must be a key at 41 of length 11.
    if (file.value_keys[k].position != b->data_offset() + 1) return false;
    if (file.value_keys[k].length != b->length() + 1) return false;
  }
  return true;
}

}  // namespace

StoredCopiesFile read_copies_stat(std::span<const uint8_t> stat) {
  StoredCopiesFile f;
  f.record_length = u16_at(stat, 0);
  const int keys = u16_at(stat, 4);
  for (std::size_t i = 0; i < 4 && 6 + i < stat.size(); ++i) f.record_count |= static_cast<uint32_t>(stat[6 + i]) << (8 * i);
  for (int k = 1; k < keys; ++k) {
    const std::size_t at = kStatHeadSize + static_cast<std::size_t>(k) * kStatKeySize;
    f.value_keys.push_back({u16_at(stat, at), u16_at(stat, at + 2)});
  }
  return f;
}

KeptPlaces plan_kept_places(const BlankTable& table, std::span<const records::BlankRecord> stored,
                            const StoredCopiesFile& file) {
  KeptPlaces plan;
  std::map<uint16_t, int16_t> stored_length;  // stored value place -> its length
  int next_free = kFirstValueOffset;
  for (const records::BlankRecord& b : stored) {
    if (b.is_layout_header() || b.length() < 0) continue;
    stored_length[b.data_offset()] = b.length();
    // Ends up just past the furthest stored area: offset 100 with length 10 fills 100 to 110, so
    // 111 is free.
    next_free = std::max(next_free, b.data_offset() + b.length() + 1);
  }

  const auto blanks = used_blanks(table);
  std::set<uint16_t> claimed;
  std::vector<bool> stays(blanks.size(), false);
  for (std::size_t i = 0; i < blanks.size(); ++i) {
    const records::BlankRecord& b = blanks[i];
    auto it = stored_length.find(b.data_offset());
    // The claim comes last in the test, so only a blank that matches in full takes the place. Of
    // two blanks sharing a place, the first in table order stays and the other is placed anew.
    if (b.data_offset() != 0 && it != stored_length.end() && it->second == b.length() &&
        claimed.insert(b.data_offset()).second) {
      stays[i] = true;
    }
  }

  for (std::size_t i = 0; i < blanks.size(); ++i) {
    const records::BlankRecord& b = blanks[i];
    if (stays[i]) {
      plan.offsets.push_back(b.data_offset());
      continue;
    }
    if (is_key_blank(b) || b.length() < 0) return {};
    // With next_free 200 and length 9 the area ends at 210, so a record of 210 bytes holds it and
    // one of 209 does not.
    if (next_free + b.length() + 1 > file.record_length) return {};
    ValueMove move;
    move.to = static_cast<uint16_t>(next_free);
    move.to_length = b.length();
    auto it = stored_length.find(b.data_offset());
    // Needs the finished claims of the loop above: a value that stays with one blank is not also
    // given to another, whose area is then only cleared.
    if (b.data_offset() != 0 && it != stored_length.end() && !claimed.count(b.data_offset())) {
      move.from = b.data_offset();
      move.from_length = it->second;
    }
    plan.moves.push_back(move);
    plan.offsets.push_back(move.to);
    next_free += b.length() + 1;
  }
  // Key blanks that would move have already ended the plan, so the offsets in the table are the
  // final ones for keys.
  if (!keys_match(table, file)) return {};
  plan.keeps = true;
  return plan;
}

void apply_value_moves(std::span<uint8_t> record, std::span<const ValueMove> moves) {
  // Every move reads the record as it was stored, so the order of the moves
  // never matters.
  std::vector<uint8_t> stored(record.begin(), record.end());
  for (const ValueMove& m : moves) {
    const std::size_t to = m.to, area = static_cast<std::size_t>(m.to_length) + 1;
    if (to + area > record.size()) continue;
    std::memset(record.data() + to, 0, area);
    if (m.from == 0 || m.from + static_cast<std::size_t>(m.from_length) >= stored.size()) continue;
    // The last byte of the cleared area is never filled, so a shortened value still ends in zero:
    // from length 12 to 8, the area is 9 bytes and at most 8 are copied.
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(m.from_length), area - 1);
    for (std::size_t k = 0; k < keep && stored[m.from + k] != 0; ++k) record[to + k] = stored[m.from + k];
  }
}

}  // namespace qv
