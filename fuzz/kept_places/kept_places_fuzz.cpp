// The plan of a save that keeps the stored copies, from a damaged or hostile
// stored layout, Stat answer and new layout: it must never place a value
// outside the copy record or over another, and rewriting a record by it must
// stay within the record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "quorvel/designer/kept_places.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/layout/layout_values.h"

namespace {

constexpr std::size_t kRecord = records::BlankRecord::kSize;

// Input: 1 byte n (stored blanks, at most 40), n stored records, a Stat
// answer of 16 + 16 * k bytes (k from its own byte 4), then the new
// layout's records until the input ends.
struct Reader {
  const uint8_t* p;
  std::size_t left;
  bool take(void* out, std::size_t n) {
    if (left < n) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Reader r{data, size};
  uint8_t n = 0;
  if (!r.take(&n, 1)) return 0;
  std::vector<records::BlankRecord> stored(std::min<std::size_t>(n, 40));
  for (auto& b : stored) {
    if (!r.take(b.bytes.data(), kRecord)) return 0;
  }
  std::vector<uint8_t> stat(16, 0);
  if (!r.take(stat.data(), 16)) return 0;
  const std::size_t keys = std::min<std::size_t>(stat[4], 24);
  stat.resize(16 + 16 * keys);
  if (keys > 1 && !r.take(stat.data() + 16, 16 * (keys - 1))) return 0;

  auto table = std::make_unique<qv::BlankTable>();
  std::vector<records::BlankRecord> blanks;
  records::BlankRecord b;
  while (blanks.size() < qv::kMaxBlanks && r.take(b.bytes.data(), kRecord)) {
    if (b.length() < 0) b.set_length(0);  // the table's end marker is the loader's
    blanks.push_back(b);
  }
  qv::load_blanks(*table, blanks);

  const qv::StoredCopiesFile file = qv::read_copies_stat(stat);
  const qv::KeptPlaces plan = qv::plan_kept_places(*table, stored, file);
  if (!plan.keeps) return 0;
  if (plan.offsets.size() != static_cast<std::size_t>(qv::used_blank_count(*table))) std::abort();
  for (const qv::ValueMove& m : plan.moves) {
    if (m.to < qv::kFirstValueOffset || m.to + m.to_length + 1 > file.record_length) std::abort();
  }
  std::vector<uint8_t> record(qv::kCopyRecordSize, 0xAB);
  qv::apply_value_moves(record, plan.moves);
  return 0;
}
